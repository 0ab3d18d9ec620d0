#pragma once
// The services a subsystem reaches besides the window's controls: time and waits, the settings
// store, dialogs, the beep and files. Passed by reference into every subsystem.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/settings_store.h"

namespace platform {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

class Qt_Beeper : public Beeper {
public:
    void beep() override;
};

class Counting_Beeper : public Beeper {
public:
    void beep() override { ++count; }
    int count = 0;
};

struct Read_Result {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // the system's reason when not ok
    bool more = false;  // read_start: the file goes on beyond the bytes read
};

struct Write_Result {
    bool ok = false;
    std::string error;
};

// Files as the window's code uses them: read whole, written whole and atomically.
namespace files {
bool exists(const std::string& path);  // a file (not a folder)
bool folder_exists(const std::string& path);
bool make_folder(const std::string& path);  // with its parents
bool remove(const std::string& path);
// Last-modified time in ms since the epoch, nothing when the file is missing.
std::optional<std::int64_t> last_modified(const std::string& path);
// Every file this tool reads as text is far smaller: a HEX file of the largest image, a project.
inline constexpr std::size_t text_file_limit = 4 * 1024 * 1024;
// Only a regular file is read: a FIFO would hold the window in open(2) until a writer comes, a
// device such as /dev/zero never ends. A file longer than limit is refused with its reason.
Read_Result read_all(const std::string& path, std::size_t limit = text_file_limit);
// The first count bytes at most, the same files refused; a longer file is no error (`more` is set).
Read_Result read_start(const std::string& path, std::size_t count);
// Through a temporary file renamed into place, every write and the final flush checked before the
// rename: a failure (a full disk, a file size limit) leaves the old file whole and gives the
// system's reason. The one checked way to replace a file; the settings store may use it too.
Write_Result write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The folder of the running program.
std::string executable_dir();
// The user's folder for this program's own data (created when missing; empty when there is none).
std::string app_data_dir();
// An existing file that carries no write permission at all.
bool read_only(const std::string& path);
// A folder this process may create files in.
bool folder_writable(const std::string& path);
std::string folder_of(const std::string& path);
std::string file_name_of(const std::string& path);
}  // namespace files

struct System {
    Event_Loop& loop;
    Settings_Store& store;
    Dialogs& dialogs;
    Beeper& beeper;
};

}  // namespace platform
