// Fakes of the shell seams for tests: a fixed serial-port list, a settings
// base folder, a main window of a given size, and a 3D-view placeholder
// factory that counts the placeholders alive.
#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell_ports.h"

namespace zark::test {

class FakeSerialPorts : public SerialPortLister {
public:
    std::vector<std::string> ports;
    int calls = 0;
    std::vector<std::string> list_ports() override {
        ++calls;
        return ports;
    }
};

class FakeSettingsLocation : public SettingsLocation {
public:
    std::filesystem::path folder;
    std::filesystem::path base_folder() override { return folder; }
};

class FakeMainWindow : public MainWindowPort {
public:
    int w = 1024, h = 768;
    bool control_box = true;
    int width() override { return w; }
    int height() override { return h; }
    void set_control_box(bool shown) override { control_box = shown; }
};

class FakeView3dFactory : public View3dFactory {
public:
    class Placeholder : public View3dPlaceholder {
    public:
        Placeholder(FakeView3dFactory& owner, const View3dPlaceholderSpec& spec) : owner_(owner), spec(spec) { ++owner_.alive; }
        ~Placeholder() override { --owner_.alive; }
        FakeView3dFactory& owner_;
        View3dPlaceholderSpec spec;
    };
    int alive = 0;
    int created = 0;
    View3dPlaceholderSpec last_spec;
    std::unique_ptr<View3dPlaceholder> create_placeholder(const View3dPlaceholderSpec& spec) override {
        ++created;
        last_spec = spec;
        return std::make_unique<Placeholder>(*this, spec);
    }
};



}  // namespace zark::test
