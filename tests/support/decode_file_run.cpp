#include "support/decode_file_run.h"

#include "app/program.h"
#include "jpeg/decoder_state.h"
#include "jpeg/marker_loop.h"
#include "machine/program_exit.h"
#include "platform/platform.h"
#include "platform/shift_jis.h"

namespace test_support {

DecodeResult decode_file_run(TestMachine& machine, const std::string& file_bytes, int info_level, bool multi_image,
                             const std::function<void()>& prepare) {
    machine.add_file("TEST.JPG", file_bytes);
    machine::set_current(&machine.machine);
    app::reset_program_state();
    jpeg::state.info_level = static_cast<int16_t>(info_level);
    jpeg::state.multi_image = multi_image ? -1 : 0;
    jpeg::state.file_handle = platform::dos_open_read("TEST.JPG");
    if (prepare) prepare();
    size_t output_before = machine.machine.console.output().size();
    DecodeResult result;
    try {
        jpeg::decode_file();
    } catch (const machine::ProgramExit& exit) {
        result.exit_code = exit.code;
    }
    platform::dos_close(jpeg::state.file_handle);
    machine::set_current(nullptr);
    result.output = shift_jis::to_utf8(machine.machine.console.output().substr(output_before));
    return result;
}

DecodeResult decode_file_run(const std::string& file_bytes, int info_level, bool multi_image,
                             const std::function<void()>& prepare) {
    TestMachine machine;
    return decode_file_run(machine, file_bytes, info_level, multi_image, prepare);
}

void mark_all_tables_loaded() {
    for (auto& table : jpeg::state.dc_tables) table.loaded = -1;
    for (auto& table : jpeg::state.ac_tables) table.loaded = -1;
    for (auto& table : jpeg::state.quant_tables) table.loaded = -1;
}

}  // namespace test_support
