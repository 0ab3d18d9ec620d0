#include "platform/serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/encoding.h"
#include "platform/settings_store.h"

namespace platform {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Port_Error error_of(int number, std::string_view detail = {}) {
    std::string text;
    switch (number) {
        case comm_error::invalid_property_value:
            text = "Invalid property value";
            break;
        case comm_error::port_is_open:
            text = "Operation not valid while the port is opened";
            break;
        case comm_error::invalid_port:
            text = "Invalid Port Number";
            break;
        case comm_error::already_open:
            text = "Port already open";
            break;
        case comm_error::hardware_unavailable:
            text = "The hardware is not available (locked by another device)";
            break;
        case comm_error::cannot_set_state:
            text = "Could not set comm state";
            break;
        case comm_error::port_not_open:
            text = "Operation valid only when the port is open";
            break;
        default:
            text = "Serial port error";
            break;
    }
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return {number, text};
}

// The name split into its text and its trailing number, so that ttyS2 sorts before ttyS10.
struct Name_Key {
    int group;
    std::string_view stem;
    std::string_view number;  // leading zeros dropped
    std::string_view whole;
};

Name_Key key_of(std::string_view name) {
    int group = name.starts_with("ttyUSB") ? 0 : name.starts_with("ttyACM") ? 1 : 2;
    std::size_t end = name.size();
    std::size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    std::string_view number = name.substr(start);
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    return {group, name.substr(0, start), number, name};
}

bool natural_less(const std::string& a, const std::string& b) {
    Name_Key ka = key_of(a), kb = key_of(b);
    if (ka.group != kb.group) return ka.group < kb.group;
    if (ka.stem != kb.stem) return ka.stem < kb.stem;
    if (ka.number.size() != kb.number.size()) return ka.number.size() < kb.number.size();
    if (ka.number != kb.number) return ka.number < kb.number;
    return ka.whole < kb.whole;
}

// The present serial devices as paths, in COMn order.
std::vector<std::string> present_devices() {
    std::map<std::string, std::string> location;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        location[info.portName().toStdString()] = info.systemLocation().toStdString();
    std::vector<std::string> names;
    for (const auto& [name, path] : location) names.push_back(name);
    std::vector<std::string> paths;
    for (const auto& name : order_serial_devices(std::move(names))) paths.push_back(location[name]);
    return paths;
}

std::string stored_entry(const Settings_Store& store, const std::string& app, int n) {
    return store.get(app, "Ports", "COM" + std::to_string(n), "");
}

}  // namespace

std::optional<Line_Settings> parse_line_settings(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t pos = 0;
    while (true) {
        std::size_t comma = text.find(',', pos);
        items.push_back(trim(text.substr(pos, comma == std::string_view::npos ? comma : comma - pos)));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (items.size() != 4) return std::nullopt;

    Line_Settings s;
    if (!all_digits(items[0]) || items[0].size() > 7) return std::nullopt;
    s.baud = std::stoi(std::string(items[0]));
    if (s.baud < 1 || s.baud > 4000000) return std::nullopt;

    if (items[1].size() != 1) return std::nullopt;
    char p = static_cast<char>(items[1][0] | 0x20);
    if (std::string_view("neoms").find(p) == std::string_view::npos) return std::nullopt;
    s.parity = p;

    if (items[2].size() != 1 || items[2][0] < '5' || items[2][0] > '8') return std::nullopt;
    s.data_bits = items[2][0] - '0';

    if (items[3] == "1")
        s.stop_bits = Stop_Bits::one;
    else if (items[3] == "1.5")
        s.stop_bits = Stop_Bits::one_and_half;
    else if (items[3] == "2")
        s.stop_bits = Stop_Bits::two;
    else
        return std::nullopt;
    return s;
}

std::int64_t wire_time_us(const Line_Settings& s, std::size_t chars) {
    if (s.baud <= 0) return 0;
    // In half bits, so that 1.5 stop bits stay exact.
    std::int64_t half_bits = 2 * (1 + s.data_bits + (s.parity == 'n' ? 0 : 1));
    half_bits += s.stop_bits == Stop_Bits::one ? 2 : s.stop_bits == Stop_Bits::one_and_half ? 3 : 4;
    return static_cast<std::int64_t>(chars) * half_bits * 1'000'000 / (2 * static_cast<std::int64_t>(s.baud));
}

std::vector<std::string> order_serial_devices(std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), natural_less);
    return names;
}

std::optional<std::string> resolve_comm_port(int n, std::string_view stored_entry,
                                             const std::vector<std::string>& present) {
    std::string_view entry = trim(stored_entry);
    if (!entry.empty()) return std::string(entry);
    if (n >= 1 && static_cast<std::size_t>(n) <= present.size()) return present[n - 1];
    return std::nullopt;
}

std::vector<Port_Mapping> list_port_mapping(const Settings_Store& store, const std::string& app_name) {
    std::vector<std::string> present = present_devices();
    std::vector<Port_Mapping> out;
    for (int n = 1; n <= 16; ++n) {
        std::string entry = stored_entry(store, app_name, n);
        Port_Mapping m;
        m.comm_port = n;
        m.device = resolve_comm_port(n, entry, present).value_or("");
        m.from_store = !trim(entry).empty();
        out.push_back(m);
    }
    return out;
}

// ---- the real device

struct Qt_Serial_Backend::Impl {
    const Settings_Store& store;
    std::string app_name;
    Drain drain;
    QSerialPort port;
    Line_Settings settings;
    // When everything written so far has left the wire, at the latest.
    std::chrono::steady_clock::time_point wire_free_at;
    bool low_latency_ours = false;

    Impl(const Settings_Store& s, std::string app, Drain d)
        : store(s),
          app_name(std::move(app)),
          drain(d ? std::move(d) : [](int fd) { return ::tcdrain(fd); }) {}

    int fd() const { return static_cast<int>(port.handle()); }

    // A driver that has no such setting (a pseudo-terminal) or refuses it is left as it is.
    void set_low_latency(bool on) {
        serial_struct ss{};
        if (::ioctl(fd(), TIOCGSERIAL, &ss) != 0) return;
        if (((ss.flags & ASYNC_LOW_LATENCY) != 0) == on) return;
        ss.flags = on ? ss.flags | ASYNC_LOW_LATENCY : ss.flags & ~ASYNC_LOW_LATENCY;
        if (::ioctl(fd(), TIOCSSERIAL, &ss) == 0) low_latency_ours = on;
    }

    // The drain runs on a thread of its own on a copy of the handle, so that the wait for it can end
    // at the deadline; one that never returns keeps only its copy.
    bool drain_until(std::chrono::steady_clock::time_point deadline) {
        struct Done {
            std::mutex m;
            std::condition_variable cv;
            bool done = false;
        };
        const int copy = ::fcntl(fd(), F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return false;
        auto done = std::make_shared<Done>();
        try {
            std::thread([copy, done, d = drain] {
                d(copy);
                ::close(copy);
                std::lock_guard lock(done->m);
                done->done = true;
                done->cv.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            ::close(copy);
            return false;
        }
        std::unique_lock lock(done->m);
        return done->cv.wait_until(lock, deadline, [&] { return done->done; });
    }

    // Bytes handed to the driver but not yet on the wire.
    std::size_t driver_queue() const {
        int queued = 0;
        if (port.isOpen() && ::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
            return static_cast<std::size_t>(queued);
        return 0;
    }
};

Qt_Serial_Backend::Qt_Serial_Backend(const Settings_Store& store, std::string app_name, Drain drain)
    : impl_(std::make_unique<Impl>(store, std::move(app_name), std::move(drain))) {
    QObject::connect(&impl_->port, &QSerialPort::readyRead, [this]() {
        if (on_arrival) on_arrival();
    });
    // A device that went away (an unplugged adapter, a pseudo-terminal whose other side closed)
    // reads closed from then on, instead of staying open with a dead handle on which every read
    // fails again. Closed later: not from inside the port's own signal.
    QObject::connect(&impl_->port, &QSerialPort::errorOccurred, &impl_->port,
                     [this](QSerialPort::SerialPortError e) {
                         if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) return;
                         QTimer::singleShot(0, &impl_->port, [this]() {
                             if (impl_->port.isOpen()) impl_->port.close();
                         });
                     });
}

Qt_Serial_Backend::~Qt_Serial_Backend() {
    close();
}

Port_Result Qt_Serial_Backend::open(int comm_port, const Line_Settings& s) {
    std::string com = "COM" + std::to_string(comm_port);
    std::string entry = stored_entry(impl_->store, impl_->app_name, comm_port);
    // The device list is only looked at when the store names no device.
    std::vector<std::string> present;
    if (trim(entry).empty()) present = present_devices();
    std::optional<std::string> device = resolve_comm_port(comm_port, entry, present);
    if (!device) {
        std::string why = com + " is not mapped to a device: no entry in section \"Ports\" and fewer than " +
                          std::to_string(comm_port) + " serial devices present";
        return error_of(comm_error::invalid_port, why);
    }
    std::string where = com + " (" + *device + ")";
    if (s.stop_bits == Stop_Bits::one_and_half)
        return error_of(comm_error::cannot_set_state, where + ": 1.5 stop bits are not supported here");

    QSerialPort& p = impl_->port;
    p.setPortName(QString::fromStdString(*device));
    // Applied while closed: open() hands them to the device in one go.
    p.setBaudRate(s.baud);
    p.setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits));
    switch (s.parity) {
        case 'e':
            p.setParity(QSerialPort::EvenParity);
            break;
        case 'o':
            p.setParity(QSerialPort::OddParity);
            break;
        case 'm':
            p.setParity(QSerialPort::MarkParity);
            break;
        case 's':
            p.setParity(QSerialPort::SpaceParity);
            break;
        default:
            p.setParity(QSerialPort::NoParity);
            break;
    }
    p.setStopBits(s.stop_bits == Stop_Bits::two ? QSerialPort::TwoStop : QSerialPort::OneStop);
    p.setFlowControl(QSerialPort::NoFlowControl);
    if (!p.open(QIODevice::ReadWrite)) {
        std::string reason = where + ": " + p.errorString().toStdString();
        int number = comm_error::invalid_port;
        switch (p.error()) {
            case QSerialPort::PermissionError:
                number = comm_error::hardware_unavailable;
                break;
            case QSerialPort::OpenError:
                number = comm_error::already_open;
                break;
            case QSerialPort::UnsupportedOperationError:
                number = comm_error::cannot_set_state;
                break;
            default:
                break;
        }
        p.clearError();
        return error_of(number, reason);
    }
    impl_->settings = s;
    impl_->wire_free_at = std::chrono::steady_clock::now();
    impl_->set_low_latency(true);
    // A port opens with empty buffers: nothing left over from before it was ours.
    p.clear(QSerialPort::AllDirections);
    return std::nullopt;
}

void Qt_Serial_Backend::close() {
    using namespace std::chrono;
    QSerialPort& p = impl_->port;
    if (!p.isOpen()) return;
    // What was written may still be on its way for its wire time (at most 2 s of it: a terminal's
    // long text is cut there), and a margin for the adapter.
    const auto now = steady_clock::now();
    const steady_clock::duration on_the_way = impl_->wire_free_at - now;
    const auto deadline = now + std::clamp<steady_clock::duration>(on_the_way, 0s, 2s) + 100ms;
    while (p.bytesToWrite() > 0 && steady_clock::now() < deadline) {
        p.flush();
        if (p.bytesToWrite() > 0) std::this_thread::sleep_for(1ms);
    }
    // Down to the wire before the close sets the device's old rate: the queue count (TIOCOUTQ) reads
    // 0 while an adapter still holds the tail of the last frame in its own FIFO.
    const bool drained = p.bytesToWrite() == 0 && impl_->drain_until(deadline);
    // Only what is still queued is dropped: on a pseudo-terminal the drain returns at once, and a
    // flush would discard bytes the other end has not read yet (the last frame before a close).
    if (!drained) p.clear(QSerialPort::Output);
    if (impl_->low_latency_ours) impl_->set_low_latency(false);
    p.close();
    p.clearError();
}

bool Qt_Serial_Backend::is_open() const {
    return impl_->port.isOpen();
}

Port_Result Qt_Serial_Backend::write(std::span<const std::uint8_t> bytes) {
    QSerialPort& p = impl_->port;
    if (bytes.empty()) return std::nullopt;
    qint64 n = p.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size()))
        return error_of(comm_error::hardware_unavailable, "write failed: " + p.errorString().toStdString());
    const auto now = std::chrono::steady_clock::now();
    impl_->wire_free_at = std::max(now, impl_->wire_free_at) +
                          std::chrono::microseconds(wire_time_us(impl_->settings, bytes.size()));
    p.flush();
    return std::nullopt;
}

std::vector<std::uint8_t> Qt_Serial_Backend::read(std::size_t max) {
    QByteArray b = max == 0 ? impl_->port.readAll() : impl_->port.read(static_cast<qint64>(max));
    return {b.begin(), b.end()};
}

std::size_t Qt_Serial_Backend::bytes_waiting() const {
    return static_cast<std::size_t>(impl_->port.bytesAvailable());
}

std::size_t Qt_Serial_Backend::bytes_to_send() const {
    return static_cast<std::size_t>(impl_->port.bytesToWrite()) + impl_->driver_queue();
}

void Qt_Serial_Backend::discard_input() {
    impl_->port.clear(QSerialPort::Input);
    impl_->port.readAll();
}

void Qt_Serial_Backend::discard_output() {
    impl_->port.clear(QSerialPort::Output);
}

// ---- the control

Serial_Port::Serial_Port(const Settings_Store& store, std::string app_name)
    : owned_(std::make_unique<Qt_Serial_Backend>(store, std::move(app_name))), backend_(*owned_) {
    attach();
}

Serial_Port::Serial_Port(Serial_Backend& backend) : backend_(backend) {
    attach();
}

Serial_Port::~Serial_Port() {
    *alive_ = false;
    backend_.on_arrival = nullptr;
    if (backend_.is_open()) backend_.close();
}

void Serial_Port::attach() {
    settings_ = *parse_line_settings(settings_text_);
    backend_.on_arrival = [this]() { bytes_arrived(); };
}

void Serial_Port::bytes_arrived() {
    // A handler that yields may see more bytes arrive: they are announced once it has returned.
    if (in_event_) {
        event_pending_ = true;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    do {
        event_pending_ = false;
        if (r_threshold_ <= 0 || !backend_.is_open() || InBufferCount() < r_threshold_) return;
        comm_event_ = comEvReceive;
        auto handler = OnComm;
        in_event_ = true;
        if (handler) handler();
        if (alive.expired()) return;  // the handler let the port go
        in_event_ = false;
    } while (event_pending_);
}

Port_Result Serial_Port::set_CommPort(int n) {
    if (n < 1 || n > 16) return error_of(comm_error::invalid_port, "COM" + std::to_string(n) + " (1 to 16)");
    if (backend_.is_open()) return error_of(comm_error::port_is_open);
    comm_port_ = n;
    return std::nullopt;
}

Port_Result Serial_Port::set_Settings(std::string_view text) {
    std::optional<Line_Settings> s = parse_line_settings(text);
    if (!s) return error_of(comm_error::invalid_property_value, "Settings \"" + std::string(text) + "\"");
    settings_text_ = std::string(text);
    settings_ = *s;
    if (!backend_.is_open()) return std::nullopt;
    backend_.close();
    last_open_refusal_ = backend_.open(comm_port_, settings_);
    return last_open_refusal_;
}

bool Serial_Port::PortOpen() const {
    return backend_.is_open();
}

Port_Result Serial_Port::set_PortOpen(bool open) {
    if (!open) {
        if (backend_.is_open()) backend_.close();
        return std::nullopt;
    }
    if (backend_.is_open()) return error_of(comm_error::already_open);
    last_open_refusal_ = backend_.open(comm_port_, settings_);
    return last_open_refusal_;
}

Port_Result Serial_Port::set_InputLen(int n) {
    if (n < 0) return error_of(comm_error::invalid_property_value, "InputLen " + std::to_string(n));
    input_len_ = n;
    return std::nullopt;
}

std::vector<std::uint8_t> Serial_Port::Input() {
    if (!backend_.is_open()) return {};
    return backend_.read(static_cast<std::size_t>(input_len_));
}

Port_Result Serial_Port::Output(std::span<const std::uint8_t> bytes) {
    if (!backend_.is_open()) return error_of(comm_error::port_not_open);
    return backend_.write(bytes);
}

Port_Result Serial_Port::Output(std::string_view text) {
    std::vector<std::uint8_t> bytes = utf8_to_ansi(text);
    return Output(std::span<const std::uint8_t>(bytes));
}

int Serial_Port::InBufferCount() const {
    if (!backend_.is_open()) return 0;
    return static_cast<int>(std::min<std::size_t>(backend_.bytes_waiting(), INT_MAX));
}

Port_Result Serial_Port::set_InBufferCount(int n) {
    if (n != 0) return error_of(comm_error::invalid_property_value, "InBufferCount " + std::to_string(n));
    if (!backend_.is_open()) return error_of(comm_error::port_not_open);
    backend_.discard_input();
    return std::nullopt;
}

int Serial_Port::OutBufferCount() const {
    if (!backend_.is_open()) return 0;
    return static_cast<int>(std::min<std::size_t>(backend_.bytes_to_send(), INT_MAX));
}

Port_Result Serial_Port::set_OutBufferCount(int n) {
    if (n != 0) return error_of(comm_error::invalid_property_value, "OutBufferCount " + std::to_string(n));
    if (!backend_.is_open()) return error_of(comm_error::port_not_open);
    backend_.discard_output();
    return std::nullopt;
}

Port_Result Serial_Port::set_RThreshold(int n) {
    if (n < 0) return error_of(comm_error::invalid_property_value, "RThreshold " + std::to_string(n));
    r_threshold_ = n;
    return std::nullopt;
}

Port_Result Serial_Port::set_SThreshold(int n) {
    if (n != 0) return error_of(comm_error::invalid_property_value, "SThreshold " + std::to_string(n));
    return std::nullopt;
}

Port_Result Serial_Port::set_InputMode(Input_Mode m) {
    if (m != Input_Mode::binary) return error_of(comm_error::invalid_property_value, "InputMode text");
    return std::nullopt;
}

Port_Result Serial_Port::set_NullDiscard(bool on) {
    if (on) return error_of(comm_error::invalid_property_value, "NullDiscard True");
    return std::nullopt;
}

Port_Result Serial_Port::set_EOFEnable(bool on) {
    if (on) return error_of(comm_error::invalid_property_value, "EOFEnable True");
    return std::nullopt;
}

}  // namespace platform
