/*
 * Checks parsing of line settings, the time characters take on the wire, the choice of a device
 * for a COM number, and the serial port itself. The port runs over three lines: a simulated one on
 * a virtual clock, a pseudo-terminal in real time, and a pseudo-terminal whose drain step is
 * replaced. In the simulated tests Output hands bytes to the line, a peer sends them back, and
 * advancing the loop delivers them and runs OnComm, which collects them with Input. Setters and
 * Output give an empty result on success and an error otherwise, so ASSERT_FALSE on such a call
 * means that it worked. Settings and port number are set before the port is opened.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/event_loop.h"
#include "platform/test_line.h"
#include "sim/pty_pair.h"
#include "sim/temp_store.h"

using namespace platform;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An empty want marks a text that the parser has to reject.
struct Settings_Case {
    const char* text;
    std::optional<Line_Settings> want;
};

TEST(Line_Settings, parsing) {
    // Accepted rows pin down three rules: blanks around a field are dropped, the parity letter is
    // stored in lower case, and 4000000 is the highest rate. Rejected rows include a sign, letters
    // O in place of zeros, an empty or fifth field, and 99999999999, which does not fit in 32 bits
    // and must not wrap round to some valid rate.
    const Settings_Case cases[] = {
        {"115200,n,8,1", Line_Settings{115200, 'n', 8, Stop_Bits::one}},
        {"38400,E,8,1.5", Line_Settings{38400, 'e', 8, Stop_Bits::one_and_half}},
        {"1200,O,7,2", Line_Settings{1200, 'o', 7, Stop_Bits::two}},
        {"9600,m,5,1", Line_Settings{9600, 'm', 5, Stop_Bits::one}},
        {"9600,S,6,1", Line_Settings{9600, 's', 6, Stop_Bits::one}},
        {" 256000 , N , 8 , 1 ", Line_Settings{256000, 'n', 8, Stop_Bits::one}},
        {"4000000,n,8,1", Line_Settings{4000000, 'n', 8, Stop_Bits::one}},
        {"", std::nullopt},
        {"115200", std::nullopt},
        {"115200,n,8", std::nullopt},
        {"115200,n,8,1,", std::nullopt},
        {"115200,,8,1", std::nullopt},
        {"0,n,8,1", std::nullopt},
        {"-9600,n,8,1", std::nullopt},
        {"+9600,n,8,1", std::nullopt},
        {"96OO,n,8,1", std::nullopt},
        {"4000001,n,8,1", std::nullopt},
        {"99999999999,n,8,1", std::nullopt},
        {"9600,x,8,1", std::nullopt},
        {"9600,no,8,1", std::nullopt},
        {"9600,n,4,1", std::nullopt},
        {"9600,n,9,1", std::nullopt},
        {"9600,n,8,0", std::nullopt},
        {"9600,n,8,3", std::nullopt},
        {"9600,n,8,1.0", std::nullopt},
        {"9600;n;8;1", std::nullopt},
    };
    // Comparing whole optionals covers both kinds of row: a rejected text equals nullopt, an
    // accepted one must match in all four fields.
    for (const auto& c : cases) EXPECT_EQ(parse_line_settings(c.text), c.want) << '"' << c.text << '"';
}

TEST(Line_Settings, wire_time_counts_start_data_parity_and_stop_bits) {
    struct Case {
        const char* settings;
        std::size_t chars;
        // Whole microseconds for the entire block, cut off once at the end. Cutting per character
        // would give 24999 instead of 25000 for three characters at 1200 baud.
        std::int64_t us;
    } cases[] = {
        {"1200,n,8,1", 1, 8333},   // 10 bits
        {"1200,n,8,1", 3, 25000},  // exact over several characters, not 3 x 8333
        {"115200,n,8,1", 1, 86},   // 86.8 us, rounded down
        {"115200,n,8,1", 1000, 86805}, {"38400,E,8,1.5", 2, 598},  // 11.5 bits each
        {"9600,o,7,2", 1, 1145},                                   // 11 bits
        {"300,n,5,1", 1, 23333},                                   // 7 bits
        {"1200,n,8,1", 0, 0},
    };
    // The optional is dereferenced unchecked, so a row added here must hold settings that parse.
    for (const auto& c : cases)
        EXPECT_EQ(wire_time_us(*parse_line_settings(c.settings), c.chars), c.us)
            << c.settings << " x" << c.chars;
}

// Numbers at the end of a name compare as numbers: ttyUSB2 comes before ttyUSB10, which plain
// string order would reverse. ttyACM devices follow ttyUSB ones and precede the rest.
TEST(Port_Mapping, usb_adapters_first_then_others_by_name_and_number) {
    std::vector<std::string> names = {"ttyS10",  "ttyS2",   "ttyACM0", "ttyUSB10",
                                      "rfcomm0", "ttyUSB2", "ttyS0",   "ttyUSB0"};
    EXPECT_EQ(order_serial_devices(names),
              (std::vector<std::string>{"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0", "rfcomm0", "ttyS0",
                                        "ttyS2", "ttyS10"}));
}

// Without an entry, COM n takes the n-th present device, counted from 1: COM2 gives the second,
// and COM3 with two devices gives nothing. A blank entry counts as no entry.
TEST(Port_Mapping, store_entry_wins_else_nth_present_device) {
    std::vector<std::string> present = {"/dev/ttyUSB0", "/dev/ttyS0"};
    EXPECT_EQ(resolve_comm_port(1, "/dev/ttyS5", present), "/dev/ttyS5");
    EXPECT_EQ(resolve_comm_port(1, " /dev/ttyS5 ", present), "/dev/ttyS5");
    EXPECT_EQ(resolve_comm_port(1, "", present), "/dev/ttyUSB0");
    EXPECT_EQ(resolve_comm_port(2, "  ", present), "/dev/ttyS0");
    EXPECT_EQ(resolve_comm_port(3, "", present), std::nullopt);
    // An entry is taken as it stands, even if the device is not in the list of present ones. This
    // is what lets a pseudo-terminal be used as a port.
    EXPECT_EQ(resolve_comm_port(9, "/dev/pts/4", {}), "/dev/pts/4");
    // Counting starts at 1, so 0 has no device although the list is not empty.
    EXPECT_EQ(resolve_comm_port(0, "", present), std::nullopt);
}

TEST(Port_Mapping, listed_through_the_settings_store) {
    sim::Temp_Store store;
    store.save("ISP", "Ports", "COM2", "/dev/ttyUSB7");
    store.save("Other", "Ports", "COM3", "/dev/ttyUSB8");
    auto map = list_port_mapping(store, "ISP");
    // There is a row for each of COM1 to COM16 whether or not it has a device, and row i belongs
    // to COM i + 1.
    ASSERT_EQ(map.size(), 16u);
    EXPECT_EQ(map[1].comm_port, 2);
    EXPECT_EQ(map[1].device, "/dev/ttyUSB7");
    EXPECT_TRUE(map[1].from_store);
    EXPECT_FALSE(map[2].from_store);  // another application's entry does not count
    // The machine running the test may have a third serial device of its own, so the row cannot be
    // expected to be empty, only to differ from the other application's entry.
    EXPECT_NE(map[2].device, "/dev/ttyUSB8");
}

TEST(Serial_Port, a_com_port_mapped_to_a_missing_device_is_refused_with_its_text) {
    sim::Temp_Store store;
    store.save("ISP", "Ports", "COM4", "/dev/no-such-serial-device");
    Serial_Port port(store, "ISP");
    // Choosing a port number succeeds without a look at the device; the refusal comes only from
    // the attempt to open it.
    ASSERT_FALSE(port.set_CommPort(4));
    Port_Result r = port.set_PortOpen(true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, comm_error::invalid_port);
    EXPECT_NE(r->text.find("COM4"), std::string::npos) << r->text;
    EXPECT_NE(r->text.find("/dev/no-such-serial-device"), std::string::npos) << r->text;
    EXPECT_FALSE(port.PortOpen());
    EXPECT_EQ(port.Output(Bytes{1})->number, comm_error::port_not_open);

    // Without an entry, a COM number beyond the devices present has no device at all.
    if (list_port_mapping(store, "ISP")[15].device.empty()) {
        // Reached only if the sixteenth row has no device, so a real device mapped there is not
        // opened by this test.
        ASSERT_FALSE(port.set_CommPort(16));
        r = port.set_PortOpen(true);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->number, comm_error::invalid_port);
        EXPECT_NE(r->text.find("COM16 is not mapped"), std::string::npos) << r->text;
    }
}

// Sends back whatever it hears and notes the settings it heard them with.
struct Echo_Peer : Test_Line::Peer {
    // Answers over the same line, so the echo is subject to the wire time too. The settings are
    // copied on each call, which lets a test see the rate in force for a particular write.
    void on_bytes(Test_Line& line, std::span<const std::uint8_t> bytes, const Line_Settings& s) override {
        heard.push_back(s);
        line.send_to_port(bytes);
    }
    std::vector<Line_Settings> heard;
};

// Members are built in the order they are declared: line needs loop and port needs line, so this
// order has to stay.
struct Test_Line_Port : ::testing::Test {
    Virtual_Event_Loop loop;
    Test_Line line{loop};
    Serial_Port port{line};
    Echo_Peer echo;
    int events = 0;
    Bytes got;

    // The default handler takes all waiting bytes at each event. Tests that need bytes to stay in
    // the buffer, or that record something else, put in their own handler.
    void SetUp() override {
        line.attach(&echo);
        port.OnComm = [this]() {
            ++events;
            EXPECT_EQ(port.CommEvent(), Serial_Port::comEvReceive);
            auto in = port.Input();
            got.insert(got.end(), in.begin(), in.end());
        };
    }
    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test still
    // runs on.
    void open(const char* settings) {
        ASSERT_FALSE(port.set_Settings(settings));
        ASSERT_FALSE(port.set_PortOpen(true));
    }
};

TEST_F(Test_Line_Port, loopback_byte_arrives_after_its_wire_time_and_raises_the_receive_event) {
    open("1200,n,8,1");
    ASSERT_FALSE(port.Output(Bytes{0x7F}));
    // The line has the byte at once and the output buffer is already empty; only the echo back to
    // the port waits for the wire time.
    EXPECT_EQ(line.written(), Bytes{0x7F});
    EXPECT_EQ(port.OutBufferCount(), 0);
    loop.advance(8);  // 8.33 ms on the wire: not there at 8 ms
    EXPECT_EQ(events, 0);
    EXPECT_EQ(port.InBufferCount(), 0);
    loop.advance(1);
    EXPECT_EQ(loop.now_ms(), 9);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, Bytes{0x7F});
    ASSERT_EQ(echo.heard.size(), 1u);
    EXPECT_EQ(echo.heard[0].baud, 1200);
}

TEST_F(Test_Line_Port, answers_queue_behind_each_other_one_character_time_apart) {
    open("1200,n,8,1");
    // Here got holds arrival times in milliseconds rather than received bytes.
    port.OnComm = [this]() {
        ++events;
        got.push_back(static_cast<std::uint8_t>(loop.now_ms()));  // arrival time, one per event
        port.Input();
    };
    ASSERT_FALSE(port.Output(Bytes{1, 2}));  // arrivals 8.33 and 16.67 ms
    loop.advance(10);
    line.send_to_port(Bytes{3});  // the line is busy until 16.67 ms: 25 ms
    loop.advance(100);
    // An arrival shows at the first whole millisecond that is not before it: 8.33 gives 9, 16.67
    // gives 17, and exactly 25 stays 25. Rounding each character up to 8334 us would put the third
    // at 25.002 ms and give 26.
    EXPECT_EQ(got, (Bytes{9, 17, 25}));
}

TEST_F(Test_Line_Port, at_high_baud_bytes_of_one_millisecond_arrive_together) {
    open("115200,n,8,1");
    Bytes block(100, 0x55);
    ASSERT_FALSE(port.Output(block));
    loop.advance(8);
    EXPECT_GT(events, 0);
    // After 8 ms at most 92 characters of 86.8 us can have arrived, so the block must still be
    // incomplete.
    EXPECT_LT(got.size(), 100u);
    loop.advance(1);  // 100 x 86.8 us = 8.68 ms
    EXPECT_EQ(got, block);
    EXPECT_LE(events, 9);  // one event per millisecond with arrivals, not per byte
}

TEST_F(Test_Line_Port, buffer_counts_input_len_and_emptying) {
    open("9600,n,8,1");
    port.OnComm = [this]() { ++events; };  // leaves the bytes waiting
    ASSERT_FALSE(port.Output(Bytes{1, 2, 3, 4}));
    loop.advance(10);
    EXPECT_EQ(port.InBufferCount(), 4);
    // InputLen is the most one Input call takes: 1 gives a single byte and leaves three waiting,
    // while 0 takes whatever is there.
    ASSERT_FALSE(port.set_InputLen(1));
    EXPECT_EQ(port.Input(), Bytes{1});
    ASSERT_FALSE(port.set_InputLen(0));
    EXPECT_EQ(port.Input(), (Bytes{2, 3, 4}));
    EXPECT_EQ(port.Input(), Bytes{});

    ASSERT_FALSE(port.Output(Bytes{5, 6, 7}));
    // One character takes 1.04 ms at 9600 baud, so 5 is due at 1.04 ms and 6 only at 2.08 ms.
    loop.advance(2);  // 5 has arrived, 6 and 7 are still on the wire
    ASSERT_FALSE(port.set_InBufferCount(0));
    EXPECT_EQ(port.InBufferCount(), 0);
    loop.advance(10);
    EXPECT_EQ(port.Input(), (Bytes{6, 7}));  // emptying drops only what had arrived
    EXPECT_TRUE(port.set_InBufferCount(3));  // only 0 empties
    EXPECT_FALSE(port.set_OutBufferCount(0));
}

TEST_F(Test_Line_Port, receive_event_follows_the_threshold) {
    open("9600,n,8,1");
    // A threshold of 0 turns the event off, but bytes are still buffered.
    ASSERT_FALSE(port.set_RThreshold(0));
    ASSERT_FALSE(port.Output(Bytes{1}));
    loop.advance(5);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(port.InBufferCount(), 1);
    // Raising the threshold must not itself raise an event for the byte already waiting. The next
    // arrival does, and its single event hands over both bytes.
    ASSERT_FALSE(port.set_RThreshold(1));
    ASSERT_FALSE(port.Output(Bytes{2}));
    loop.advance(5);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, (Bytes{1, 2}));
    EXPECT_TRUE(port.set_RThreshold(-1));
}

TEST_F(Test_Line_Port, a_handler_that_yields_is_not_re_entered) {
    open("9600,n,8,1");
    int depth = 0, max_depth = 0;
    port.OnComm = [&]() {
        ++events;
        max_depth = std::max(max_depth, ++depth);
        auto in = port.Input();
        got.insert(got.end(), in.begin(), in.end());
        // The second byte is due at 2.08 ms, within these 5 ms, so it arrives while the handler is
        // still running. Its event has to wait until the handler returns and must not be lost:
        // hence depth 1 but two events. Only the first event yields.
        if (events == 1) loop.advance(5);  // the second byte arrives meanwhile
        --depth;
    };
    ASSERT_FALSE(port.Output(Bytes{1, 2}));
    loop.advance(20);
    EXPECT_EQ(max_depth, 1);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(got, (Bytes{1, 2}));
}

TEST_F(Test_Line_Port, closed_port_writes_nothing_and_loses_what_arrives) {
    // On a closed port Output and emptying the buffer give an error, whereas Input and the count
    // just report nothing there.
    EXPECT_EQ(port.Output(Bytes{1})->number, comm_error::port_not_open);
    EXPECT_TRUE(line.written().empty());
    EXPECT_EQ(port.InBufferCount(), 0);
    EXPECT_TRUE(port.set_InBufferCount(0));
    EXPECT_TRUE(port.Input().empty());

    open("1200,n,8,1");
    ASSERT_FALSE(port.Output(Bytes{1}));
    // The echo is still on the wire when the port closes. The next 20 ms let its 8.33 ms pass with
    // the port closed, so reopening must not bring the byte back.
    ASSERT_FALSE(port.set_PortOpen(false));
    loop.advance(20);
    ASSERT_FALSE(port.set_PortOpen(true));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(port.InBufferCount(), 0);
}

TEST_F(Test_Line_Port, port_number_and_settings_rules) {
    EXPECT_EQ(port.CommPort(), 1);
    EXPECT_EQ(port.set_CommPort(0)->number, comm_error::invalid_port);
    // Valid numbers are 1 to 16; a refused number leaves the earlier one in place, as does a
    // change while the port is open.
    EXPECT_EQ(port.set_CommPort(17)->number, comm_error::invalid_port);
    ASSERT_FALSE(port.set_CommPort(16));
    open("1200,n,8,1");
    EXPECT_EQ(line.comm_port(), 16);
    EXPECT_EQ(port.set_CommPort(2)->number, comm_error::port_is_open);
    EXPECT_EQ(port.CommPort(), 16);
    EXPECT_EQ(port.set_PortOpen(true)->number, comm_error::already_open);

    // Settings that do not parse are refused before anything is touched: the old text stays and
    // the port remains open.
    Port_Result bad = port.set_Settings("115200,n,4,1");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->number, comm_error::invalid_property_value);
    EXPECT_NE(bad->text.find("115200,n,4,1"), std::string::npos);
    EXPECT_EQ(port.Settings(), "1200,n,8,1");
    EXPECT_TRUE(port.PortOpen());

    // On an open port, new settings take effect by closing and reopening it.
    int opens = line.open_count();
    ASSERT_FALSE(port.set_Settings("115200,n,8,1"));
    EXPECT_TRUE(port.PortOpen());
    EXPECT_EQ(line.open_count(), opens + 1);
    ASSERT_FALSE(port.Output(Bytes{9}));
    // The rate the peer heard proves that the change reached the line; the Settings property alone
    // would not.
    EXPECT_EQ(echo.heard.back().baud, 115200);
    loop.advance(1);
    EXPECT_EQ(got, Bytes{9});

    // From here the line refuses to open. Changing the settings closes the port first, so the
    // failed reopening leaves it closed and its error is what the caller gets.
    line.refuse_open = Port_Error{comm_error::hardware_unavailable, "busy"};
    EXPECT_EQ(port.set_Settings("9600,n,8,1")->text, "busy");
    EXPECT_FALSE(port.PortOpen());
}

TEST_F(Test_Line_Port, text_output_goes_out_in_the_ansi_code_page) {
    open("9600,n,8,1");
    ASSERT_FALSE(port.Output(std::string_view("下载A")));
    // Each of the two Chinese characters becomes two GBK bytes and A stays one, five in all. Sent
    // as UTF-8 the text would be seven bytes.
    EXPECT_EQ(line.written(), (Bytes{0xCF, 0xC2, 0xD4, 0xD8, 'A'}));
}

TEST_F(Test_Line_Port, only_the_designed_values_of_the_fixed_properties_are_taken) {
    EXPECT_FALSE(port.set_SThreshold(0));
    EXPECT_FALSE(port.set_InputMode(Input_Mode::binary));
    EXPECT_FALSE(port.set_NullDiscard(false));
    EXPECT_FALSE(port.set_EOFEnable(false));
    EXPECT_TRUE(port.set_SThreshold(1));
    EXPECT_TRUE(port.set_InputMode(Input_Mode::text));
    EXPECT_TRUE(port.set_NullDiscard(true));
    EXPECT_TRUE(port.set_EOFEnable(true));
    // The default threshold is 1: tests that do not set it rely on a single byte raising the
    // event.
    EXPECT_EQ(port.RThreshold(), 1);
}

// The real QSerialPort on the slave side of a pseudo-terminal, in real time. Every wait is bounded
// and nothing is asserted about how long anything took.
struct Pty_Port : ::testing::Test {
    sim::Pty_Pair pty;
    sim::Temp_Store store;
    Real_Event_Loop loop;
    // Created in SetUp, once the store has its entry, and declared after pty, store and loop so
    // that it is destroyed before them.
    std::unique_ptr<Serial_Port> port;
    Bytes got;
    int events = 0;

    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        // The slave's path is known only at run time, so the port reaches it through a store
        // entry, as it would any mapped device.
        store.save("ISP", "Ports", "COM3", pty.slave_path());
        port = std::make_unique<Serial_Port>(store, "ISP");
        port->OnComm = [this]() {
            ++events;
            auto in = port->Input();
            got.insert(got.end(), in.begin(), in.end());
        };
        ASSERT_FALSE(port->set_CommPort(3));
    }
    // Runs the event loop until n bytes have come in, for 5 s at most.
    bool receive(std::size_t n) {
        bool late = false;
        // The timer only sets a flag, which ends the wait below if the bytes do not come.
        auto h = loop.schedule_at(loop.now_ms() + 5000, [&]() { late = true; });
        loop.wait_until([&]() { return got.size() >= n || late; });
        // The callback refers to a local variable, so it must be gone before this function
        // returns.
        loop.cancel(h);
        // The byte count decides, not the flag: bytes that come in together with the deadline
        // still count.
        return got.size() >= n;
    }
};

TEST_F(Pty_Port, loopback_both_ways_over_a_pseudo_terminal) {
    ASSERT_FALSE(port->set_Settings("115200,n,8,1"));
    Port_Result r = port->set_PortOpen(true);
    ASSERT_FALSE(r) << r->text;

    // Zero and control bytes must pass unchanged in both directions. A terminal left in line mode
    // would also hold back the answer below, since it contains no newline.
    Bytes frame = {0x46, 0xB9, 0x6A, 0x00, 0x00, 0xFF, 0x16};
    ASSERT_FALSE(port->Output(frame));
    EXPECT_EQ(pty.read_master(frame.size(), 2000), frame);

    Bytes answer = {0x46, 0xB9, 0x68, 0x00, 0x07, 0x00, 0x16};
    ASSERT_TRUE(pty.write_master(answer));
    ASSERT_TRUE(receive(answer.size()));
    EXPECT_EQ(got, answer);
    // The terminal may deliver the answer in one piece or in several, so the number of events is
    // not fixed.
    EXPECT_GE(events, 1);

    ASSERT_FALSE(port->set_PortOpen(false));
    EXPECT_FALSE(port->PortOpen());
}

TEST_F(Pty_Port, settings_reach_the_device_and_a_change_while_open_reopens) {
    ASSERT_FALSE(port->set_Settings("1200,n,8,1"));
    Port_Result r = port->set_PortOpen(true);
    ASSERT_FALSE(r) << r->text;
    // Read from the device itself rather than from the port's own properties.
    auto t = pty.slave_termios();
    ASSERT_TRUE(t);
    EXPECT_EQ(cfgetospeed(&*t), static_cast<speed_t>(B1200));

    r = port->set_Settings("9600,e,7,2");
    ASSERT_FALSE(r) << r->text;
    ASSERT_TRUE(port->PortOpen());
    t = pty.slave_termios();
    ASSERT_TRUE(t);
    EXPECT_EQ(cfgetospeed(&*t), static_cast<speed_t>(B9600));
    // A pseudo-terminal keeps 8 data bits without parity whatever it is told; the speed and the
    // stop bits show that the new settings went to the device.
    EXPECT_TRUE(t->c_cflag & CSTOPB);

    // Receiving must still work after the reopening, with the handler set before it.
    ASSERT_TRUE(pty.write_master(Bytes{0x21}));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(got, Bytes{0x21});

    // The device has no 1.5 stop bits: refused with its reason, and the port is left closed.
    r = port->set_Settings("38400,E,8,1.5");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, comm_error::cannot_set_state);
    EXPECT_NE(r->text.find("1.5"), std::string::npos);
    EXPECT_FALSE(port->PortOpen());
}

// Stands in for a USB adapter's drain: notes the rate the device is set to when it is asked, and
// returns only when released (10 s at most), as an adapter whose FIFO empties slowly or never.
struct Adapter_Drain {
    // Guards the fields below, which the draining thread and the test's thread both use. The one
    // condition variable serves both waits: for the release and for the return.
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    int asked = 0;
    int returned = 0;
    speed_t speed = 0;

    int drain(int fd) {
        termios t{};
        // Asked for on entry, before any waiting, so that speed is the rate in force when the
        // drain begins. If the device cannot be asked, speed keeps its value.
        const bool read_rate = ::tcgetattr(fd, &t) == 0;
        std::unique_lock lock(m);
        if (read_rate) speed = cfgetospeed(&t);
        ++asked;
        // The predicate makes an early release count too: if released is already set, this does
        // not wait.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
        ++returned;
        cv.notify_all();
        return 0;
    }
    void release() {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
    bool wait_returned() {
        std::unique_lock lock(m);
        // Returns at once if a drain has already come back. If none was ever asked for, it gives
        // up after 10 s with false.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return returned > 0; });
    }
};

struct Drained_Close : ::testing::Test {
    sim::Pty_Pair pty;
    sim::Temp_Store store;
    std::shared_ptr<Adapter_Drain> adapter = std::make_shared<Adapter_Drain>();
    // The callback holds its own reference to the adapter, because a drain may still be running
    // after the close that started it has returned.
    Qt_Serial_Backend backend{store, "ISP", [a = adapter](int fd) { return a->drain(fd); }};
    Serial_Port port{backend};

    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        store.save("ISP", "Ports", "COM3", pty.slave_path());
        ASSERT_FALSE(port.set_CommPort(3));
    }
    void TearDown() override {
        // Lets a drain that is still waiting finish now instead of after its 10 s, and then waits
        // for it, so that it is done before the fixture's members are destroyed.
        adapter->release();
        adapter->wait_returned();
    }
};

TEST_F(Drained_Close, the_last_frame_drains_at_the_ports_own_rate_before_the_close) {
    ASSERT_FALSE(port.set_Settings("1200,n,8,1"));
    Port_Result r = port.set_PortOpen(true);
    ASSERT_FALSE(r) << r->text;
    const Bytes frame(200, 0x52);  // 1.7 s on the wire at 1200 baud
    ASSERT_FALSE(port.Output(frame));
    // The adapter empties its FIFO well within the frame's wire time.
    std::atomic<bool> released{false};
    std::thread adapter_side([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set before the release, so a close that waited for the drain is certain to find it true.
        released = true;
        adapter->release();
    });
    ASSERT_FALSE(port.set_PortOpen(false));
    // Read before the join: afterwards the thread has finished and the flag would be true in any
    // case.
    const bool waited = released;
    adapter_side.join();
    EXPECT_TRUE(waited) << "closed before the adapter had drained";
    EXPECT_EQ(adapter->asked, 1);
    EXPECT_EQ(adapter->speed, static_cast<speed_t>(B1200));  // still the port's rate, not the old one
    EXPECT_FALSE(port.PortOpen());
    // The whole frame still comes out on the other side after the port has closed.
    EXPECT_EQ(pty.read_master(frame.size(), 2000), frame);
}

TEST_F(Drained_Close, an_adapter_that_never_drains_is_left_after_the_wire_time_and_the_port_opens_again) {
    ASSERT_FALSE(port.set_Settings("115200,n,8,1"));
    ASSERT_FALSE(port.set_PortOpen(true));
    // Seven characters take only 0.6 ms at 115200 baud, so the close soon stops waiting for this
    // adapter.
    ASSERT_FALSE(port.Output(Bytes{0x46, 0xB9, 0x6A, 0x00, 0x07, 0x52, 0x16}));
    ASSERT_FALSE(port.set_PortOpen(false));
    {
        // The drain is still blocked on another thread here, so its counters are read under the
        // mutex.
        std::lock_guard lock(adapter->m);
        EXPECT_EQ(adapter->asked, 1);
        EXPECT_EQ(adapter->returned, 0);  // the close did not wait for it
    }
    EXPECT_FALSE(port.PortOpen());
    // The same device has to open again while the earlier drain is still waiting on it.
    Port_Result r = port.set_PortOpen(true);
    ASSERT_FALSE(r) << r->text;
    ASSERT_FALSE(port.Output(Bytes{0x7F}));
    // The other side was not read before, so it holds the seven earlier bytes and then this one:
    // eight in all, with the new byte last.
    EXPECT_EQ(pty.read_master(8, 2000).back(), 0x7F);
}

}  // namespace
