#pragma once
// A serial line inside the process, for tests: the port's writes go to a simulated peer at once,
// and the peer's answers reach the port after their wire time at the port's settings, on the event
// loop's clock. On the virtual loop this is exact and costs no wall time.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/event_loop.h"
#include "platform/serial_port.h"

namespace platform {

class Test_Line : public Serial_Backend {
public:
    // The other end of the line.
    class Peer {
    public:
        virtual ~Peer() = default;
        // The port wrote these bytes (one Output), with these settings in force. A peer that
        // expects another baud or format should treat them as garbled.
        virtual void on_bytes(Test_Line& line, std::span<const std::uint8_t> bytes,
                              const Line_Settings& settings) = 0;
    };

    explicit Test_Line(Event_Loop& loop);
    ~Test_Line() override;
    Test_Line(const Test_Line&) = delete;
    Test_Line& operator=(const Test_Line&) = delete;

    // nullptr: nobody listens (the cable is unplugged).
    void attach(Peer* peer) { peer_ = peer; }

    // The peer answers: the bytes go out one after the other, behind anything still on the way,
    // each taking its wire time at the port's settings. A byte that arrives while the port is
    // closed is lost.
    void send_to_port(std::span<const std::uint8_t> bytes);
    void send_to_port(const std::vector<std::uint8_t>& bytes) {
        send_to_port(std::span<const std::uint8_t>(bytes));
    }

    // The next open is refused with this error (for as long as it is set).
    std::optional<Port_Error> refuse_open;
    // The device goes away (an unplugged adapter): the port reads closed and opens are refused.
    void hang_up();

    // What the port has written since the line was made, and the port's state as the peer sees it.
    const std::vector<std::uint8_t>& written() const { return written_; }
    void clear_written() { written_.clear(); }
    int comm_port() const { return comm_port_; }
    const Line_Settings& settings() const { return settings_; }
    int open_count() const { return open_count_; }
    // When the port was last opened (its settings are applied at an open), on the loop's clock.
    std::int64_t opened_at_ms() const { return opened_at_ms_; }
    // Answer bytes still on the wire.
    std::size_t in_flight() const { return flight_.size(); }

    Port_Result open(int comm_port, const Line_Settings& settings) override;
    void close() override { open_ = false; }
    bool is_open() const override { return open_; }
    Port_Result write(std::span<const std::uint8_t> bytes) override;
    std::vector<std::uint8_t> read(std::size_t max) override;
    std::size_t bytes_waiting() const override { return received_.size(); }
    // The peer takes the port's output as it is written, so nothing waits to be sent.
    std::size_t bytes_to_send() const override { return 0; }
    void discard_input() override { received_.clear(); }
    void discard_output() override {}

private:
    struct In_Flight {
        std::int64_t arrival_ms;
        std::uint8_t byte;
    };
    void deliver_due();

    Event_Loop& loop_;
    Peer* peer_ = nullptr;
    bool open_ = false;
    int comm_port_ = 0;
    Line_Settings settings_;
    int open_count_ = 0;
    std::int64_t opened_at_ms_ = 0;
    std::vector<std::uint8_t> written_;
    std::deque<std::uint8_t> received_;
    std::deque<In_Flight> flight_;
    // When the last answer byte leaves the wire, in microseconds of the loop's clock.
    std::int64_t line_free_us_ = 0;
    // One delivery per millisecond in which bytes arrive.
    std::map<std::int64_t, Event_Loop::Handle> scheduled_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
