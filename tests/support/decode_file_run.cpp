#include "support/decode_file_run.h"

#include "services/decoder_state.h"
#include "file_decoding/marker_loop.h"
#include "shift_jis/shift_jis.h"
#include "support/program_session.h"

namespace test_support {

DecodeResult decode_file_run(TestMachine& machine, const std::string& file_bytes, int info_level, bool multi_image,
                             const std::function<void()>& prepare) {
    ProgramSession session(machine);
    session.open_input(file_bytes);
    jpeg::state.info_level = static_cast<int16_t>(info_level);
    jpeg::state.multi_image = multi_image ? -1 : 0;
    if (prepare) prepare();
    size_t output_before = machine.machine.console.output().size();
    DecodeResult result;
    if (auto code = session.call(jpeg::decode_file)) result.exit_code = *code;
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
