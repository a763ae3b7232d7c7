#pragma once
// A fresh writable directory per test, made the engine's writable path while
// the object lives and removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Settings.h"

namespace services_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bingo-services-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        path_ = std::string(made ? made : tmpl.c_str()) + "/";
        previous_ = eng::Files::instance().writablePath();
        eng::Files::instance().setWritablePath(path_);
    }
    ~TempDir() {
        // Nothing may still be on its way into the directory when it goes.
        eng::Settings::instance().writeNow();
        eng::FileWriter::instance().flush();
        eng::FileWriter::instance().discardAll();
        eng::Files::instance().setWritablePath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // ends with '/'
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace services_test
