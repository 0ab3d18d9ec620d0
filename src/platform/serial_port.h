#pragma once
// The serial port as the window's code drives it: an MSComm-like object with CommPort, Settings,
// PortOpen, Input/Output, the buffer counts and the receive event. The device behind it is a
// backend: the real one (QSerialPort on the device that COMn maps to) or the test line.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings_Store;

// A refused port operation: the error number and the description text, which some callers show.
struct Port_Error {
    int number = 0;
    std::string text;
};
// Nothing when the operation was done.
using Port_Result = std::optional<Port_Error>;

// The error numbers, those of the serial-port control the window was designed for.
namespace comm_error {
inline constexpr int invalid_property_value = 380;
inline constexpr int port_is_open = 8000;  // the operation needs a closed port
inline constexpr int invalid_port = 8002;  // no such port or device
inline constexpr int already_open = 8005;
inline constexpr int hardware_unavailable = 8010;  // in use or not permitted
inline constexpr int cannot_set_state = 8015;      // the device refused the settings
inline constexpr int port_not_open = 8018;         // the operation needs an open port
}  // namespace comm_error

enum class Stop_Bits { one, one_and_half, two };

// The parsed Settings text.
struct Line_Settings {
    int baud = 9600;
    char parity = 'n';  // n, e, o, m or s
    int data_bits = 8;
    Stop_Bits stop_bits = Stop_Bits::one;
    bool operator==(const Line_Settings&) const = default;
};

// "baud,parity,data,stop", such as "115200,n,8,1" or "38400,E,8,1.5": baud a positive decimal
// (at most 4000000), parity n/e/o/m/s in either case, data bits 5 to 8, stop bits 1, 1.5 or 2.
// Blanks around an item are allowed. Nothing when the text is malformed.
std::optional<Line_Settings> parse_line_settings(std::string_view text);

// Time on the wire of `chars` characters: 1 start bit, the data bits, a parity bit unless the
// parity is n, and the stop bits. In microseconds, rounded down.
std::int64_t wire_time_us(const Line_Settings& s, std::size_t chars);

// Serial device names (as QSerialPortInfo gives them, "ttyUSB0") in the order COMn counts them:
// USB adapters first (ttyUSB*, then ttyACM*), then the others; by name within a group, a
// trailing number compared as a number (ttyS2 before ttyS10).
std::vector<std::string> order_serial_devices(std::vector<std::string> names);

// The device for COMn: the store's entry when it is not blank, else the n-th present device
// (counted from 1, `present` already ordered), else nothing.
std::optional<std::string> resolve_comm_port(int n, std::string_view stored_entry,
                                             const std::vector<std::string>& present);

// What COM1 to COM16 stand for right now, for the README's instructions and the user.
struct Port_Mapping {
    int comm_port = 0;
    std::string device;  // empty: no device
    bool from_store = false;
};
std::vector<Port_Mapping> list_port_mapping(const Settings_Store& store, const std::string& app_name);

// One device behind the port. The port calls these only in the states named.
class Serial_Backend {
public:
    virtual ~Serial_Backend() = default;
    // Opens COMn (closed state). Nothing on success.
    virtual Port_Result open(int comm_port, const Line_Settings& settings) = 0;
    // Closes; output still queued gets a bounded time to drain.
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Open state. Every write is pushed out at once rather than when the event loop next runs.
    virtual Port_Result write(std::span<const std::uint8_t> bytes) = 0;
    // Up to max bytes of what has arrived (0 = all).
    virtual std::vector<std::uint8_t> read(std::size_t max) = 0;
    virtual std::size_t bytes_waiting() const = 0;
    virtual std::size_t bytes_to_send() const = 0;
    virtual void discard_input() = 0;
    virtual void discard_output() = 0;

    // Filled by the port: called from the event loop whenever bytes have arrived.
    std::function<void()> on_arrival;
};

// QSerialPort on the device COMn maps to: an entry "COMn" in section "Ports" of the settings store
// (under app_name) wins; otherwise the n-th serial device present. 1.5 stop bits are refused:
// the termios interface has no such setting. Use it with the real event loop.
// On open it asks the driver for low latency (a USB adapter then passes on each reply at once, not
// after its latency timer), where the driver allows it, and gives it back on close. Before a close,
// what was written is drained to the wire at the port's own rate (the close sets the device's old
// settings at once), for no longer than its wire time and a margin.
class Qt_Serial_Backend : public Serial_Backend {
public:
    // Waits until the bytes written to the device have left it: tcdrain by default. It may never
    // return on an adapter that does not drain; a test stands in for such adapters.
    using Drain = std::function<int(int fd)>;
    Qt_Serial_Backend(const Settings_Store& store, std::string app_name, Drain drain = nullptr);
    ~Qt_Serial_Backend() override;
    Port_Result open(int comm_port, const Line_Settings& settings) override;
    void close() override;
    bool is_open() const override;
    Port_Result write(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> read(std::size_t max) override;
    std::size_t bytes_waiting() const override;
    std::size_t bytes_to_send() const override;
    void discard_input() override;
    void discard_output() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

enum class Input_Mode { text = 0, binary = 1 };

// The serial-port control. Setters that the control refuses return the error and change nothing;
// callers that run with run-time errors ignored simply drop the result.
class Serial_Port {
public:
    // On the real device (QSerialPort), COMn mapped through the store.
    Serial_Port(const Settings_Store& store, std::string app_name);
    // On a backend the caller owns (the test line); it must outlive the port.
    explicit Serial_Port(Serial_Backend& backend);
    ~Serial_Port();
    Serial_Port(const Serial_Port&) = delete;
    Serial_Port& operator=(const Serial_Port&) = delete;

    int CommPort() const { return comm_port_; }
    // 1 to 16, and only while the port is closed.
    Port_Result set_CommPort(int n);

    const std::string& Settings() const { return settings_text_; }
    // A malformed text is refused. On an open port the new settings are applied by closing and
    // reopening it (input not yet read is lost); a failed reopen leaves the port closed.
    Port_Result set_Settings(std::string_view text);

    bool PortOpen() const;
    // True opens COMn with the current Settings (refused when already open); False closes.
    Port_Result set_PortOpen(bool open);
    // Why the device refused the last open (nothing when it opened), for the failure messages.
    const Port_Result& last_open_refusal() const { return last_open_refusal_; }

    int InputLen() const { return input_len_; }
    Port_Result set_InputLen(int n);  // 0 = a read of Input returns every waiting byte
    // The waiting bytes, at most InputLen of them; empty on a closed port.
    std::vector<std::uint8_t> Input();

    // Sent unchanged and whole. Refused on a closed port.
    Port_Result Output(std::span<const std::uint8_t> bytes);
    Port_Result Output(const std::vector<std::uint8_t>& bytes) {
        return Output(std::span<const std::uint8_t>(bytes));
    }
    // Text goes out as its bytes in the ANSI code page.
    Port_Result Output(std::string_view text);

    int InBufferCount() const;
    Port_Result set_InBufferCount(int n);  // only 0: discards what has arrived and was not read
    int OutBufferCount() const;
    Port_Result set_OutBufferCount(int n);  // only 0: discards what was not sent yet

    int RThreshold() const { return r_threshold_; }
    // n > 0: OnComm is raised when bytes arrive and at least n are waiting; 0: never.
    Port_Result set_RThreshold(int n);
    // Send events are not raised, so only 0 is taken; the same for the other properties the
    // window only ever sets to the values below.
    int SThreshold() const { return 0; }
    Port_Result set_SThreshold(int n);
    Input_Mode InputMode() const { return Input_Mode::binary; }
    Port_Result set_InputMode(Input_Mode m);
    bool NullDiscard() const { return false; }
    Port_Result set_NullDiscard(bool on);
    bool EOFEnable() const { return false; }
    Port_Result set_EOFEnable(bool on);

    // The event being raised: 2 = bytes received.
    static constexpr int comEvReceive = 2;
    int CommEvent() const { return comm_event_; }
    std::function<void()> OnComm;

private:
    void attach();
    void bytes_arrived();

    std::unique_ptr<Serial_Backend> owned_;
    Serial_Backend& backend_;
    int comm_port_ = 1;
    std::string settings_text_ = "9600,n,8,1";
    Line_Settings settings_;
    int input_len_ = 0;
    // As the window designs it: an event for every arrival, binary input.
    int r_threshold_ = 1;
    int comm_event_ = 0;
    Port_Result last_open_refusal_;
    bool in_event_ = false;
    bool event_pending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
