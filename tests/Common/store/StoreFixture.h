#pragma once
// A clean engine with a temporary writable folder for data-store tests, and a capture of the
// error stream (where the store reports most missing tables).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace store_test {

// Redirects file descriptor 2 into a temporary file while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(2);
        if (file_ && saved_ >= 0) dup2(fileno(file_), 2);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
        if (file_) std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        if (!file_) return result;
        std::fflush(stderr);
        std::rewind(file_);
        std::string line;
        for (int c; (c = std::fgetc(file_)) != EOF;) {
            if (c != '\n') {
                line.push_back(static_cast<char>(c));
                continue;
            }
            result.push_back(line);
            line.clear();
        }
        if (!line.empty()) result.push_back(line);
        std::fseek(file_, 0, SEEK_END);
        return result;
    }
    size_t countPrefix(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& line : lines()) n += line.rfind(prefix, 0) == 0;
        return n;
    }

private:
    FILE* file_ = nullptr;
    int saved_ = -1;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::resetEngine();
        eng::FileUtils& files = eng::FileUtils::shared();
        files.setWritablePath(writable.str());
        files.setPackageRoot(package.str());
        files.setSearchPaths({writable.str() + "Resources/"});
    }
    void TearDown() override {
        {
            StderrCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        eng::resetEngine();
    }

    // The bundled sample data as the installed copy in the writable folder.
    void installSampleData() const {
        std::filesystem::copy(std::filesystem::path(GAME_SOURCE_DIR) / "Resources",
                              writable.path() / "Resources",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path installed(const std::string& name) const {
        return writable.path() / "Resources" / name;
    }
    // Creates the store with its missing-file reports kept out of the test output.
    static GlobalDataMgr* quietStore() {
        StderrCapture quiet;
        testing_support::LogCapture log;
        return GlobalDataMgr::sharedGlobalDataMgr();
    }

    testing_support::TempDir writable;
    testing_support::TempDir package;
};

}  // namespace store_test
