// The receiver fed with every split of a stream into reads, and with each kind of fault.
#include "link/receive_framing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "link/crc16.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using serial::Receiver;

// Selects which of the receiver's two entry points feed() calls; the DEMO one also takes a flush
// callback.
enum class Mode { boot_loader, DEMO };

// Feeds the stream cut at the given positions.
void feed(Receiver& r, const Bytes& s, const std::vector<std::size_t>& cuts, Mode m, int* flushes = nullptr) {
    // Everything before this index has been handed over. Cuts must ascend and stay within the
    // stream, because the span is built from them without a bounds check.
    std::size_t from = 0;
    auto chunk = [&](std::size_t to) {
        // Skips an empty read, such as the final chunk when the last cut already sits at the end
        // of the stream.
        if (to <= from) return;
        std::span<const std::uint8_t> c(s.data() + from, to - from);
        if (m == Mode::boot_loader)
            r.boot_loader_bytes(c);
        else
            r.DEMO_bytes(c, [&] {
                // The callback runs inside DEMO_bytes, so the reset happens while the receiver is
                // still working on that read. The count lets a test tell a flushed frame from one
                // dropped without a flush.
                if (flushes) ++*flushes;
                r.reset_receiver();
            });
        from = to;
    };
    for (std::size_t c : cuts) chunk(c);
    chunk(s.size());
}

// Every way of cutting the stream into two or three reads, and the stream byte by byte.
std::vector<std::vector<std::size_t>> splits(std::size_t n) {
    // One empty cut list stands for the whole stream in a single read. For n = 8 the result has 1
    // + 7 + 21 + 1 = 30 entries: uncut, one cut, two cuts, byte by byte.
    std::vector<std::vector<std::size_t>> out = {{}};
    for (std::size_t a = 1; a < n; ++a) {
        out.push_back({a});
        for (std::size_t b = a + 1; b < n; ++b) out.push_back({a, b});
    }
    std::vector<std::size_t> each;
    for (std::size_t a = 1; a < n; ++a) each.push_back(a);
    out.push_back(each);
    return out;
}

// Builds a boot loader frame without the 46 B9 header. The length counts the whole frame, from 68
// to the closing 16, and must be in place before the sum is taken, as the sum covers it. For {80,
// 12}: L = 5 + 2 = 7 and the sum is 68 + 07 + 80 + 12 = 101 hex, of which the low byte is kept,
// giving 68 00 07 80 12 01 16.
Bytes reply(Bytes content) {
    Bytes f = {0x68, 0, 0};
    f.insert(f.end(), content.begin(), content.end());
    const std::size_t L = f.size() + 2;
    f[1] = static_cast<std::uint8_t>(L >> 8);
    f[2] = static_cast<std::uint8_t>(L);
    unsigned s = 0;
    for (auto b : f) s += b;
    f.push_back(static_cast<std::uint8_t>(s));
    f.push_back(0x16);
    return f;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One stream and the state the receiver must end in, however the stream was cut.
struct Case {
    const char* what;
    Bytes stream;
    bool header_hunt;
    bool ok;
    bool timeout_2;
    int count;     // receive_count afterwards
    Bytes stored;  // the start of receive_buffer, when ok
};

TEST(ReceiveFraming, BootLoaderEverySplit) {
    const Bytes good = {0x46, 0xB9, 0x68, 0x00, 0x06, 0x00, 0x6E, 0x16};
    const Bytes r7 = reply({0x80, 0x12});
    Bytes bad_end = good;
    bad_end.back() = 0x17;
    Bytes bad_sum = good;
    bad_sum[6] = 0x6F;
    // Dropping a frame brings the count back to 0, but reply_timeout_2 stays: a good reply after a
    // bad sum ends with both flags set. With the stray 68 of length 9, the ninth byte is the 12
    // inside r7, not 16, so the reply is found only if bytes already taken for the false frame are
    // searched again. In the header hunt a second 46 does not restart the match, so 46 46 B9 loses
    // the reply.
    const Case cases[] = {
        {"good reply", good, false, true, false, 6, {0x68, 0x00, 0x06, 0x00, 0x6E, 0x16}},
        {"noise before the header",
         cat({{0x00, 0x7F, 0x11}, good}),
         false,
         true,
         false,
         6,
         {0x68, 0x00, 0x06}},
        {"bad end byte: dropped silently", bad_end, false, false, false, 0, {}},
        {"bad sum: flagged and dropped", bad_sum, false, false, true, 0, {}},
        {"bad end byte, then the reply", cat({bad_end, good}), false, true, false, 6, {0x68, 0x00, 0x06}},
        {"bad sum, then the reply", cat({bad_sum, good}), false, true, true, 6, {0x68, 0x00, 0x06}},
        // A stray 68 in noise begins a frame of impossible length; the reply behind it still counts.
        {"stray 68 with a huge length",
         cat({{0x68, 0xFF, 0xFF}, good}),
         false,
         true,
         false,
         6,
         {0x68, 0x00, 0x06}},
        {"stray 68 with a tiny length",
         cat({{0x68, 0x00, 0x02}, good}),
         false,
         true,
         false,
         6,
         {0x68, 0x00, 0x06}},
        {"stray 68 inside a frame of valid length",
         cat({{0x68, 0x00, 0x09, 0x01}, r7}),
         false,
         true,
         false,
         7,
         {0x68, 0x00, 0x07, 0x80, 0x12}},
        {"header hunt: 46 00 46 B9 68", cat({{0x46, 0x00}, good}), true, true, false, 6, {0x68, 0x00, 0x06}},
        {"header hunt: 46 46 B9 68 fails", cat({{0x46}, good}), true, false, false, 0, {}},
        {"header hunt: 68 before the header is not taken",
         cat({{0x68, 0x00}, good}),
         true,
         true,
         false,
         6,
         {0x68, 0x00, 0x06}},
        {"header hunt: stray 68 after the header",
         cat({{0x46, 0xB9, 0x68, 0x00, 0x01}, good}),
         true,
         true,
         false,
         6,
         {0x68, 0x00, 0x06}},
    };
    for (const Case& c : cases) {
        for (const auto& cut : splits(c.stream.size())) {
            // A new receiver for each cut, since its flags and count outlast a frame and would
            // leak into the next run.
            Receiver r;
            r.ISP_receive_mode = true;
            r.wait_frame_header = c.header_hunt;
            feed(r, c.stream, cut, Mode::boot_loader);
            std::string where = std::string(c.what) + " cut at";
            for (auto k : cut) where += " " + std::to_string(k);
            ASSERT_EQ(r.reply_ok, c.ok) << where;
            ASSERT_EQ(r.reply_timeout_2, c.timeout_2) << where;
            ASSERT_EQ(r.receive_count, c.count) << where;
            // Compares only the listed prefix; the failing cases list nothing, so the loop does
            // not run for them.
            for (std::size_t i = 0; i < c.stored.size(); ++i)
                ASSERT_EQ(r.receive_buffer[i], c.stored[i]) << where;
        }
    }
}

// With ISP_receive_mode off the bytes are not even stored: the count stays 0 for a frame that is
// otherwise valid.
TEST(ReceiveFraming, BootLoaderIgnoredWithoutIspMode) {
    Receiver r;
    const Bytes good = {0x46, 0xB9, 0x68, 0x00, 0x06, 0x00, 0x6E, 0x16};
    r.boot_loader_bytes(good);
    EXPECT_FALSE(r.reply_ok);
    EXPECT_EQ(r.receive_count, 0);
}

// The 46 B9 header is not stored, so the count is 6 after the frame and 8 after two more bytes.
// Those bytes do not withdraw reply_ok.
TEST(ReceiveFraming, GoodFrameKeepsCountAndLaterBytesAppend) {
    Receiver r;
    r.ISP_receive_mode = true;
    const Bytes good = {0x46, 0xB9, 0x68, 0x00, 0x06, 0x00, 0x6E, 0x16};
    r.boot_loader_bytes(good);
    ASSERT_TRUE(r.reply_ok);
    r.boot_loader_bytes(Bytes{0x01, 0x02});
    EXPECT_TRUE(r.reply_ok);
    EXPECT_EQ(r.receive_count, 8);
}

TEST(ReceiveFraming, CountNeverPassesTheBuffer) {
    Receiver r;
    r.ISP_receive_mode = true;
    // A length of exactly 2101 that never completes right.
    Bytes s = {0x68, 0x08, 0x35};
    // Byte 2101 is a zero instead of the closing 16, and thousands of bytes follow it, so a
    // receiver that went on storing would run past its buffer.
    s.resize(5000, 0x00);
    r.boot_loader_bytes(s);
    EXPECT_LE(r.receive_count, serial::receive_buffer_size);
    EXPECT_FALSE(r.reply_ok);
}

// Unlike a bad sum, which resets the count to 0, a bad CRC leaves all 7 bytes counted. The CRC
// covers the first four bytes, length included, and takes two bytes before the closing 16.
TEST(ReceiveFraming, CrcModeBadCrcKeepsCount) {
    Receiver r;
    r.ISP_receive_mode = true;
    r.CRC_mode = true;
    Bytes f = {0x68, 0x00, 0x07, 0x53};
    auto c = serial::GetCRC16(f, 0, 4);
    f.push_back(c[0]);
    f.push_back(c[1]);
    f.push_back(0x16);
    Bytes bad = f;
    bad[4] ^= 1;
    r.boot_loader_bytes(bad);
    EXPECT_FALSE(r.reply_ok);
    EXPECT_TRUE(r.reply_timeout_2);
    EXPECT_EQ(r.receive_count, 7);

    Receiver g;
    g.ISP_receive_mode = true;
    g.CRC_mode = true;
    for (const auto& cut : splits(f.size())) {
        g = Receiver{};
        g.ISP_receive_mode = true;
        g.CRC_mode = true;
        feed(g, f, cut, Mode::boot_loader);
        ASSERT_TRUE(g.reply_ok);
        ASSERT_FALSE(g.reply_timeout_2);
    }
}

// Builds a DEMO frame, whose two-byte length and sum both go high byte first. For {B0, 01}: L = 6
// + 3 = 9, the sum is 441 = 1 * 256 + 185, and the frame is 5A A5 00 09 B0 01 01 B9 16.
Bytes DEMO_reply(Bytes content) {
    Bytes f = {0x5A, 0xA5, 0, 0};
    f.insert(f.end(), content.begin(), content.end());
    const std::size_t L = f.size() + 3;
    f[2] = static_cast<std::uint8_t>(L >> 8);
    f[3] = static_cast<std::uint8_t>(L);
    long s = 0;
    for (auto b : f) s += b;
    f.push_back(static_cast<std::uint8_t>(s / 256));
    f.push_back(static_cast<std::uint8_t>(s % 256));
    f.push_back(0x16);
    return f;
}

TEST(ReceiveFraming, DemoEverySplit) {
    const Bytes good = DEMO_reply({0xB0, 0x01});
    Bytes bad_end = good;
    bad_end.back() = 0x00;
    Bytes bad_sum = good;
    // Index size - 2 is the low byte of the sum, so the end byte stays right and only the sum
    // check can reject the frame.
    bad_sum[good.size() - 2] ^= 1;
    struct D {
        const char* what;
        Bytes stream;
        bool ok;
        int flushes;
    } cases[] = {
        {"good", good, true, 0},
        {"noise first", cat({{0x00, 0x16, 0xA5}, good}), true, 0},
        {"5A 5A A5 loses the frame", cat({{0x5A}, good}), false, 0},
        {"bad end byte flushes", bad_end, false, 1},
        {"bad sum", bad_sum, false, 0},
        {"bad sum, then the reply", cat({bad_sum, good}), true, 0},
        {"impossible length, then the reply", cat({{0x5A, 0xA5, 0x00, 0x03}, good}), true, 0},
    };
    for (const auto& c : cases) {
        for (const auto& cut : splits(c.stream.size())) {
            Receiver r;
            int flushes = 0;
            feed(r, c.stream, cut, Mode::DEMO, &flushes);
            ASSERT_EQ(r.DEMO_reply_ok, c.ok) << c.what;
            ASSERT_EQ(flushes, c.flushes) << c.what;
            if (c.ok) {
                ASSERT_EQ(r.receive_buffer[0], 0x5A) << c.what;
                // DEMO frames are stored with their 5A A5 header, so the content starts at index
                // 4.
                ASSERT_EQ(r.receive_buffer[4], 0xB0) << c.what;
            }
        }
    }
}

TEST(ReceiveFraming, DemoSumIsNotReducedTo16Bits) {
    // 1100 bytes of FF make a sum above 65535: its high part no longer fits a byte, so no match.
    Bytes content(1100, 0xFF);
    // The sum is 280842, which is 1097 * 256 + 10. The frame can carry only the low byte of 1097,
    // 49 hex, and a receiver that compares the full quotient finds no match.
    Receiver r;
    r.DEMO_bytes(DEMO_reply(content), {});
    EXPECT_FALSE(r.DEMO_reply_ok);
}

// A begun frame that fills the buffer is decided there; what the read holds beyond it is framed as
// a later read would be.
TEST(ReceiveFraming, ReplyBehindAFullBufferWhateverTheSplit) {
    struct Stream {
        Mode mode;
        Bytes s;
    };
    Bytes boot = {0x68, 0x08, 0x35};
    boot.resize(3 + 2098, 0x00);
    boot = cat({boot, {0x68, 0x00, 0x06, 0x00, 0x6E, 0x16}});
    Bytes demo = {0x5A, 0xA5, 0x08, 0x35};
    demo.resize(2101, 0x00);
    demo = cat({demo, DEMO_reply({0xB0, 0x01})});
    for (const Stream& st : {Stream{Mode::boot_loader, boot}, Stream{Mode::DEMO, demo}}) {
        const std::size_t n = st.s.size();
        // Cuts are picked around the point where the buffer fills. Using splits() here would give
        // over two million cut lists for a stream of 2107 bytes.
        std::vector<std::vector<std::size_t>> cuts = {{}, {3}, {2100}, {2101}, {2102}, {1000, 2103}};
        std::vector<std::size_t> each;
        for (std::size_t a = 1; a < n; ++a) each.push_back(a);
        cuts.push_back(each);
        for (const auto& cut : cuts) {
            SCOPED_TRACE(testing::Message() << (st.mode == Mode::DEMO ? "DEMO" : "boot loader") << ", "
                                            << cut.size() << " cuts");
            Receiver r;
            // Needed by the boot loader stream only; DemoEverySplit gets its replies without it.
            r.ISP_receive_mode = true;
            feed(r, st.s, cut, st.mode);
            if (st.mode == Mode::DEMO) {
                EXPECT_TRUE(r.DEMO_reply_ok);
                EXPECT_EQ(r.receive_count, 9);
                EXPECT_EQ(r.receive_buffer[4], 0xB0);
            } else {
                EXPECT_TRUE(r.reply_ok);
                EXPECT_EQ(r.receive_count, 6);
                EXPECT_EQ(r.receive_buffer[3], 0x00);
                EXPECT_EQ(r.receive_buffer[4], 0x6E);
            }
        }
    }
}

}  // namespace
