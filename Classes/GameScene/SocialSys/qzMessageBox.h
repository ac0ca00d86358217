#pragma once
// The two-button confirmation box of the friend windows: confirm (tag 1) does nothing, cancel
// (tag 2) closes the box.

#include "engine/scene/Layer.h"

class qzMessageBox : public eng::ColorLayer {
public:
    static constexpr const char* kBackground = "ui/public/ui_bg_confirmBg.png";
    static constexpr const char* kFont = "font/font.tttf";

    static qzMessageBox* create(eng::Size size, int);
    void callBack(eng::Ref* sender);

protected:
    qzMessageBox() = default;
    bool initWithSize(eng::Size size);

private:
    eng::Size m_size;
};
