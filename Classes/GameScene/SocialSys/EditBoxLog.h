#pragma once
// An edit-box delegate whose four events only write their log lines; the social pages' name and code
// boxes read the text when their button is pressed.

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/EditBox.h"

class EditBoxLog : public eng::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(eng::EditBox* box) override { eng::log("editBox %p DidBegin !", static_cast<void*>(box)); }
    void editBoxEditingDidEnd(eng::EditBox* box) override { eng::log("editBox %p DidEnd !", static_cast<void*>(box)); }
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override {
        eng::log("editBox %p TextChanged, text: %s ", static_cast<void*>(box), text.c_str());
    }
    void editBoxReturn(eng::EditBox* box) override { eng::log("editBox %p was returned !", static_cast<void*>(box)); }
};
