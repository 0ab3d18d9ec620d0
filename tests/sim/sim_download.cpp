/*
 * Carries out the host's erase, program, option and run commands on the base class's flash and
 * option_bytes, and leaves unlisted commands to the base. The memory is changed at once, while the
 * reply is given the delay that the work would take. The run command silences the chip, and a
 * scripted timer may bring it back as a new one; the counters here run on over that power cycle.
 */
#include "sim/sim_download.h"

#include <algorithm>

namespace sim {

Download_Chip::Download_Chip(Chip_Model m) : Sim_Boot_Loader(m) {}

bool Download_Chip::on_command(const Host_Frame& f) {
    const Bytes& p = f.payload;
    switch (f.command) {
        case 0x84: {
            // A payload that is too short is dropped without a reply, and true keeps the base from
            // handling it.
            if (p.size() < 7) return true;
            ++erases;
            const int E = p[0];
            // The end is inclusive: E = 2 clears 0 to 1023, and E = 0 gives -1, so the loop clears
            // nothing.
            const std::int64_t code_end =
                E == 255 ? AP_end : std::min<std::int64_t>(AP_end, std::int64_t{E} * 512 - 1);
            for (std::int64_t a = 0; a <= code_end && a < static_cast<std::int64_t>(flash.size()); ++a)
                flash[static_cast<std::size_t>(a)] = 0xFF;
            const bool ranged = model.letter >= 'D' && model.letter <= 'G';
            const std::int64_t S = (p[1] << 16) | (p[2] << 8) | p[3];
            const std::int64_t T = (p[4] << 16) | (p[5] << 8) | p[6];
            if (ranged)
                for (std::int64_t a = S; a <= T && a < static_cast<std::int64_t>(flash.size()); ++a)
                    flash[static_cast<std::size_t>(a)] = 0xFF;
            reply(0x80, {}, erase_ms);
            return true;
        }
        case 0x00:
        case 0x30: {
            if (p.size() < 6) return true;
            const std::int64_t a = (std::int64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
            const std::size_t n = p[4] * 256u + p[5];
            // The count has to match the payload exactly; a frame that fails this is neither
            // counted nor answered.
            if (p.size() != n + 6) return true;
            ++program_frames;
            program_addresses.push_back(static_cast<std::int32_t>(a));
            if (silent_from_program_frame && program_frames >= *silent_from_program_frame) {
                faults.silent = true;
                return true;
            }
            Bytes data(p.begin() + 6, p.end());
            // The byte changes before the sum and the programming, so the echoed sum differs from
            // the host's own. Offset 130 in a frame of 128 bytes hits byte 2.
            if (auto it = changed_in_transit.find(program_frames); it != changed_in_transit.end() && n > 0)
                data[static_cast<std::size_t>(it->second) % n] ^= 0x5A;
            if (f.command == 0x30) {
                ++retried_blocks;
                const std::int64_t bs = model.family == 0 ? 128 : 512;
                // Rounds down to the block: address 656 gives 512 with 512-byte blocks and 640
                // with 128-byte ones. Data programmed earlier in that block is lost, so the host
                // has to send the block again from its start.
                const std::int64_t first = a / bs * bs;
                for (std::int64_t i = first; i < first + bs && i < static_cast<std::int64_t>(flash.size());
                     ++i)
                    flash[static_cast<std::size_t>(i)] = 0xFF;
            }
            unsigned sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Bytes beyond the flash are not stored but still count in the sum.
                sum += data[i];
                if (a + static_cast<std::int64_t>(i) < static_cast<std::int64_t>(flash.size()))
                    flash[static_cast<std::size_t>(a) + i] &= data[i];
            }
            if (short_program_reply)
                reply(0x80, {}, program_ms);
            else
                reply(0x80, {static_cast<std::uint8_t>(sum)}, program_ms);
            return true;
        }
        case 0x8D:
            ++option_writes;
            if (option_81_times > 0) {
                --option_81_times;
                reply(0x81, {}, model.answer_delay_ms);
                return true;
            }
            if (!keep_options) store_options(p);
            reply(0x80, {}, model.answer_delay_ms);
            return true;
        case 0x82:
            reply(0x80, {}, model.answer_delay_ms);
            return true;
        case 0x52: {
            ++sessions_ended;
            // Copied now, because the timer below may clear the flash for the next chip.
            flash_at_session_end.push_back(flash);
            running_application = true;
            // The application runs: the boot loader no longer listens.
            faults.silent = true;
            if (power_cycle_after_ms && line()) {
                // The callback holds this, so the chip has to exist for as long as the timer can
                // fire.
                line()->schedule(line()->now_ms() + *power_cycle_after_ms, [this] {
                    running_application = false;
                    faults.silent = false;
                    if (fresh_chip) std::fill(flash.begin(), flash.end(), 0xFF);
                    ++chips;
                    power_cycle();
                });
            }
            return true;
        }
        default:
            return Sim_Boot_Loader::on_command(f);
    }
}

// Payload bytes go in order to the listed option_bytes indices; a short payload leaves the
// remaining ones as they were. For family 3, the third byte goes to index 8.
void Download_Chip::store_options(const Bytes& p) {
    auto set = [&](std::initializer_list<int> indices) {
        std::size_t i = 0;
        for (int k : indices) {
            if (i >= p.size()) return;
            option_bytes[static_cast<std::size_t>(k)] = p[i++];
        }
    };
    switch (model.family) {
        case 0:
            set({0});
            model.option_byte = option_bytes[0];
            break;
        case 2:
            set({1});
            if (p.size() >= 4) option_bytes[8] = p[3];
            model.option_byte = option_bytes[1];
            model.info_options[0] = option_bytes[1];
            break;
        case 3:
        case 4:
        case 5: {
            set({2, 3, 8, 10, 11});
            const int k[] = {2, 3, 8, 10, 11};
            for (int i = 0; i < 5; ++i) {
                model.info_options[static_cast<std::size_t>(i)] =
                    option_bytes[static_cast<std::size_t>(k[i])];
                model.options[static_cast<std::size_t>(i)] = option_bytes[static_cast<std::size_t>(k[i])];
            }
            break;
        }
        case 6: {
            set({0, 3, 4, 8, 10, 11});
            const int k[] = {0, 3, 4, 8, 10, 11};
            for (int i = 0; i < 6; ++i) {
                model.info_options[static_cast<std::size_t>(i)] =
                    option_bytes[static_cast<std::size_t>(k[i])];
                model.options[static_cast<std::size_t>(i)] = option_bytes[static_cast<std::size_t>(k[i])];
            }
            break;
        }
        // For other families the write is answered as usual but stores nothing.
        default:
            break;
    }
}

}  // namespace sim
