#pragma once
// The program and data images with their files and hex views: opening and reading files, the range
// checks against the selected model, the hex views with scrolling and in-place editing, and saving a
// range of the program image as a binary file.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/device_catalogue.h"
#include "image/auto_increase_record.h"
#include "image/file_buffer.h"
#include "image/hex_reader.h"
#include "image/range_checks.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "shell/shell_services.h"

namespace image {

class Memory_Images {
public:
    Memory_Images(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                  catalogue::Device_Catalogue& catalogue);

    // Connects the handlers below to their controls' events.
    void connect_events();

    File_Buffer AP_buffer = make_AP_buffer();
    File_Buffer data_buffer = make_data_buffer();
    // The serial-number settings of the two images; the production tools fill and use them.
    Auto_Increase_Record AP_auto_increase{.kind = "AP_AUTO_INCREASE"};
    Auto_Increase_Record data_auto_increase{.kind = "Data_Auto_Increase"};
    // A program file (or a built image) is in AP_buffer. Data loads set data_buffer.loaded only.
    bool AP_file_loaded = false;
    std::string file_path;
    bool buffer_edit_pending = false;

    // Calls into later subsystems, filled at wiring; an empty hook does nothing.
    std::function<void()> get_auto_increase_settings;
    std::function<void()> cheAuto_Increase_Click;
    std::function<void(const std::string& name)> open_project_file;
    // A program file (not a project) was chosen in the open dialog, and then whether it loaded.
    std::function<void()> program_file_chosen;
    std::function<void(bool took)> program_file_loaded;
    // The program image came from a project file: the reloads (before a download, by the file
    // watcher) leave it alone until a program file is chosen again.
    std::function<bool()> project_image_in_use;

    // File buffers.
    void clear_file_buffer(std::uint8_t fill, File_Buffer& image);
    // Both images with fill 0, program image first: start-up and every choice in the model tree.
    void clear_file_buffers();
    void get_file_load_options(File_Buffer& image);

    // Opening files.
    void comLoadFile_Click();
    void comLoadDataFile_Click();
    std::string open_file_dialog(const std::string& kind);
    // False (after its message box) when the saved program file no longer exists.
    bool restore_last_file_path();
    // The reload before a download: the saved program file, loaded again into AP_buffer. False when
    // it is gone (a failure line is appended; nothing else is loaded) or did not load.
    bool reload_program_file();
    // True when the file was read and its data is in the image.
    bool load_file_to_buffer(const std::string& name, File_Buffer& image);
    void update_buffer_view_range(File_Buffer& image, Auto_Increase_Record& record);

    // Readers; each reports its own findings. True when data was read into the image.
    bool load_file(const std::string& name, File_Buffer& image);
    bool load_bin_file(const std::string& name, File_Buffer& image);
    bool load_hex_file(const std::string& name, File_Buffer& image);

    // Hex views: Index 0 the program view, 1 the data view.
    void vscFile_Change(int Index);
    void fill_buffer_grid(const std::vector<std::uint8_t>& bytes, std::int64_t window_start,
                          std::int64_t window_end, platform::TextBox& back, Auto_Increase_Record& record);
    void scroll_buffer_by_key(int KeyCode, int Shift, File_Buffer& image);
    void txtBuffer_GotFocus();
    void txtBuffer2_GotFocus();
    void tetDataFlash2_GotFocus();
    void txtBuffer2_KeyDown(int& KeyCode, int Shift);
    void tetDataFlash2_KeyDown(int& KeyCode, int Shift);

    // In-place editing.
    void txtBuffer2_KeyPress(int& KeyAscii);
    void tetDataFlash2_KeyPress(int& KeyAscii);
    void txtBuffer2_MouseDown(int Button, int Shift, double X, double Y);
    void tetDataFlash2_MouseDown(int Button, int Shift, double X, double Y);
    void edit_buffer_by_key(int KeyAscii, File_Buffer& image);
    void select_buffer_hex_digit(platform::TextBox& front);
    void Timer11_Timer();

    // Saving a range of the program image.
    void comStoreFile_Click();
    void txt_Start_Address_Change();
    void txt_Start_Address_LostFocus();
    void txt_length_Change();
    void txt_length_LostFocus();

private:
    struct View {
        File_Buffer& image;
        Auto_Increase_Record& record;
        platform::TextBox& back;
        platform::TextBox& front;
        platform::VScrollBar& bar;
        platform::Control& frame;
        platform::TextBox& checksum_box;
        platform::TextBox& offset_box;
        platform::CheckBox& clear_box;
        platform::CheckBox& serial_box;
        const char* caption;           // of the frame, before the file name
        std::int64_t rows_drawn = -1;  // rows the back box held at the last render
    };
    View& view_of(const File_Buffer& image);
    // The redraw of vscFile_Change; the focus step only where the user scrolled or code asked for it.
    void redraw_view(int Index, bool take_focus);
    // A resize that changes the rows a view's box holds redraws it.
    void Form_Resize();
    bool& loaded_flag(File_Buffer& image);
    void message(const std::string& text, const std::string& title);
    // A failed read is reported like any file that cannot be opened.
    bool opened(const std::string& name, const platform::Read_Result& r);
    // What the reader choice and then the chosen reader can use of the file, into file.bytes.
    bool read_for_load(const std::string& name, const File_Buffer& image, platform::Read_Result& file);
    bool run_reader(const std::string& name, std::span<const std::uint8_t> file, File_Buffer& image);
    bool run_hex(const std::string& name, std::span<const std::uint8_t> file, File_Buffer& image);
    bool run_bin(const std::string& name, std::span<const std::uint8_t> file, File_Buffer& image);
    void finish_read(File_Buffer& image, const Check_Outcome& outcome);
    bool no_data(const std::string& name, File_Buffer& image, std::int32_t checksum_before);
    // A chosen file that was not taken leaves the frame's caption, the stored path and file_path as
    // they were before the dialog.
    void forget_choice(const std::string& name);
    void open_command(const std::string& kind, File_Buffer& image);
    void enable_store_button();

    platform::Form& form;
    platform::System& sys;
    shell::Shell_Services& shell;
    catalogue::Device_Catalogue& catalogue;

    platform::TextBox& txtBuffer;
    platform::TextBox& txtBuffer2;
    platform::TextBox& txtDataFlash1;
    platform::TextBox& tetDataFlash2;
    platform::TextBox& txt_Start_Address;
    platform::TextBox& txt_length;
    platform::Control& comStoreFile;
    platform::Timer_Control& Timer11;
    View program_view;
    View data_view;
    // What each frame showed when its image last held a file or was cleared: an unreadable file
    // leaves the caption as it was before it was chosen.
    std::string kept_caption[2];
    // What the open dialog replaced, per image, until the chosen file is taken.
    struct Choice {
        std::string name, setting_before, file_path_before;
        bool pending = false;
    } chosen[2];
};

}  // namespace image
