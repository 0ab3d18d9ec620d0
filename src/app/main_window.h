#pragma once
// The main window as a whole: the form built from its description, the subsystems made in
// start-up order, their hooks filled and their handlers wired to the controls.
#include <memory>

#include "board/offline_board.h"
#include "catalogue/device_catalogue.h"
#include "download/download_drivers.h"
#include "image/memory_images.h"
#include "link/serial_link.h"
#include "options/option_config.h"
#include "platform/controls.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "platform/termination_signals.h"
#include "production/production_tools.h"
#include "shell/shell.h"
#include "terminal/debug_terminal.h"

namespace app {

class Main_Window {
public:
    // MSComm1: the one serial port every use of the window shares.
    Main_Window(platform::System& sys, platform::Serial_Port& MSComm1);
    ~Main_Window();

    // Runs the start-up sequence (the window's load handler).
    void load();
    // SIGTERM and SIGHUP (a logout, kill) ask the window to close as its close box does, so that
    // the deferred save is written.
    void close_on_termination_signals();

    platform::System& sys;
    platform::Serial_Port& MSComm1;
    platform::Form form;
    shell::Shell shell;
    catalogue::Device_Catalogue catalogue;
    image::Memory_Images images;
    options::Option_Config options;
    serial::Serial_Link link;
    download::Download_Drivers download;
    production::Production_Tools production;
    board::Offline_Board board;
    terminal::Debug_Terminal terminal;

private:
    void wire();
    std::unique_ptr<platform::Termination_Signals> termination_signals_;
};

}  // namespace app
