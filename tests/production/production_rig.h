#pragma once
// The whole window on the virtual clock, with a temporary folder for program and project files,
// scripted dialogs and the test line, for the production tools' tests.
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "sim/window_rig.h"

namespace production_test {

using namespace platform;

struct Rig : sim::Window_Rig<> {
    QTemporaryDir dir;

    Rig() {
        w.production.executable_folder = folder();
        w.production.user_data_folder = folder() + "/user";
        w.load();
        loop.advance(600);
    }
    std::string folder() const { return dir.path().toStdString(); }
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read_file(const std::string& full_path) {
        std::ifstream f(full_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // As the model tree selects a model (also those the tree does not list).
    void select(const std::string& model) {
        ctl("txtDevice").set_Caption(model);
        w.catalogue.apply_selected_MCU();
        loop.advance(600);
    }
    // A program (or data) file opened through its button.
    void open_program(const std::string& name, const std::string& bytes) {
        write_file(name, bytes);
        dialogs.files.push_back(path(name));
        ctl("comLoadFile").user_click();
    }
    void open_data(const std::string& name, const std::string& bytes) {
        write_file(name, bytes);
        dialogs.files.push_back(path(name));
        ctl("comLoadDataFile").user_click();
    }
    void show_project_page() {
        auto& tabs = ctl<TabStrip>("TabStrip2");
        tabs.user_click_tab(tabs.tab_index("Batch_quantity"));
    }
    void save_project(const std::string& name) {
        show_project_page();
        dialogs.files.push_back(path(name));
        ctl("comSaveBatchFile").user_click();
    }
    void open_project(const std::string& name) {
        show_project_page();
        dialogs.files.push_back(path(name));
        ctl("comOpenBatchFile").user_click();
    }
    std::vector<std::string> boxes_shown() const {
        std::vector<std::string> v;
        for (const auto& m : dialogs.shown) v.push_back(m.text);
        return v;
    }
};

}  // namespace production_test
