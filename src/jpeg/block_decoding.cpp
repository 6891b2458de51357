#include "jpeg/block_decoding.h"

#include <array>
#include <cstring>
#include <utility>

#include "jpeg/bit_stream.h"
#include "services/decoder_state.h"
#include "jpeg/fixed_point.h"
#include "jpeg/inverse_dct.h"
#include "jpeg/zigzag.h"

namespace jpeg {
namespace {

// Reads the AC codes of a block and keeps nothing, so that the bit stream stays in step: every
// code the skip lookahead has at once, unless one before the last already ends the block.
[[gnu::always_inline]] inline void skip_ac_codes(BitStream& in, const HuffTable& ac_table) {
    for (int l = 1; l < 64;) {
        const unsigned entry = in.peek<SKIP_ENTRY_MAX_BITS>(ac_table.skip_lookahead, [](unsigned e) { return e & 15; });
        if (l <= static_cast<int>(entry >> 4 & 63)) {
            in.skip(static_cast<int>(entry & 15));
            l += static_cast<int>(entry >> 10);
            continue;
        }
        const uint16_t rs = in.dropped_ac_code(ac_table);
        if ((rs & 15) == 0) {
            if ((rs >> 4) != 15) return;
            l += 16;
        } else {
            l += (rs >> 4) + 1;
        }
    }
}

// Where block decoding puts the coefficient of zig-zag position l: its place in the transposed
// block, or for the positions past 63 that a run in damaged data reaches, or that a pair of codes
// counts from position 63 (63 + 31 at most), one spare entry after the block, which the inverse
// DCT never reads: the value is dropped. Its size keeps the pair loop's pointer into it within it:
// that moves on by up to 31 + 64 from position 63 before the loop sees the block's end.
constexpr int SPARE_ENTRY = 64;
inline constexpr std::array<uint8_t, 64 + 64 + 32> GATHER_POSITION = [] {
    std::array<uint8_t, 64 + 64 + 32> position{};
    for (size_t l = 0; l < position.size(); ++l) position[l] = l < 64 ? TRANSPOSED_ZIGZAG_ORDER[l] : SPARE_ENTRY;
    return position;
}();

// Blocks whose coefficients are gathered and wait for the inverse DCT, which takes them two at
// a time once every block of the MCU (or of two MCUs) is read: as many as coef_blocks holds.
class PendingBlocks {
public:
    PendingBlocks() = default;
    PendingBlocks(const PendingBlocks&) = delete;
    PendingBlocks& operator=(const PendingBlocks&) = delete;

    // The cleared coefficients of the next block: 64 entries in transposed order and a spare one.
    int16_t* next_coefficients() {
        int16_t* coefficients = coefficients_[count_];
        // In stores of 16 bytes: a memset of this size becomes a string store, whose start-up alone
        // costs more than a sparse block's codes.
        using Lanes = int16_t __attribute__((vector_size(16)));
        constexpr Lanes zero{};
#pragma GCC unroll 8
        for (int k = 0; k < 64; k += 8) std::memcpy(coefficients + k, &zero, sizeof zero);
        return coefficients;
    }
    // The coefficients just gathered, to be dequantised with `quantisers` into `block`.
    void add(const int16_t* quantisers, int16_t* block) {
        quantisers_[count_] = quantisers;
        blocks_[count_] = block;
        ++count_;
    }
    // With the inverse DCT of form F.
    template <SimdForm F>
    void finish() {
        constexpr InverseDct transform = INVERSE_DCT<F>;
        int b = 0;
        for (; b + 1 < count_; b += 2)
            transform.two(coefficients_[b], quantisers_[b], blocks_[b], coefficients_[b + 1], quantisers_[b + 1],
                          blocks_[b + 1]);
        if (b < count_) transform.one(coefficients_[b], quantisers_[b], blocks_[b]);
        count_ = 0;
    }

private:
    static constexpr int CAPACITY = sizeof(DecoderState::coef_blocks) / sizeof(Block);
    alignas(32) int16_t coefficients_[CAPACITY][64 + 8];
    const int16_t* quantisers_[CAPACITY];
    int16_t* blocks_[CAPACITY];
    int count_ = 0;
};

// How a block's codes left the pair lookahead: at a code it does not have, at the block's end, or at
// an end of block that is the block's first AC code.
enum class PairsEnd { code_left, block, dc_only };

// Coefficients two codes at a time from the pair lookahead, as long as it has them. A value the
// second code does not have (a run of sixteen, an end of block, nothing that fits) is a zero
// written where the block holds zero anyway: at the position the next code starts from, or in the
// run of sixteen. An end of block takes the position past the block. A first coefficient at
// position 63 ends the block by itself: only its own bits are taken.
[[gnu::always_inline]] inline PairsEnd take_pairs(BitStream& in, const HuffTable& ac_table, int16_t* coefficients,
                                                  int& l) {
    // The gather positions from the one the next code starts from: both codes' places are then one
    // load each, off the position's own register.
    const uint8_t* from = GATHER_POSITION.data() + l;
    // Held in a register: left to the compiler, its address is worked out afresh at both tests.
    const uint8_t* last = GATHER_POSITION.data() + 63;
    asm("" : "+r"(last));
    for (;;) {
        const PairEntry& entry = in.peek(ac_table.pair_lookahead, [](const PairEntry& e) { return e.length; });
        if (entry.length == 0) break;
        const uint8_t* first = from + entry.first_position;
        coefficients[*first] = entry.first_value;
        if (first >= last) {
            const uint16_t code = in.peek(ac_table.lookahead, [](uint16_t) { return 0; });  // within the pair's bits
            in.skip((code >> 8) + (code & 15));
            return PairsEnd::block;
        }
        coefficients[from[entry.second_position]] = entry.second_value;
        from += entry.advance;
        in.skip(entry.length);
        if (from > last) {
            // Only an end of block alone counts 64, and only from position 1 does it end at 65.
            return from == GATHER_POSITION.data() + 65 && entry.advance == 64 ? PairsEnd::dc_only : PairsEnd::block;
        }
    }
    l = static_cast<int>(from - GATHER_POSITION.data());
    return PairsEnd::code_left;
}

// One block. Every entry the codes leave out is zero, so the coefficients are gathered in a
// cleared block of their own (which no store to the DecoderState can alias), transposed for the
// inverse DCT, which dequantises them all at once; only the coded ones are written. The pair
// lookahead is tried first: most blocks open with coefficients it has. A run that carries the
// position past coefficient 63 (damaged data) ends the block there: its magnitude bits are still
// read, so the stream stays in step.
[[gnu::always_inline]] inline void decode_block(BitStream& in, PendingBlocks& pending, int16_t* block,
                                                ComponentInfo& component, const HuffTable& dc_table,
                                                const HuffTable& ac_table, const QuantTable& quant) {
    component.dc_pred = wrap16(component.dc_pred + in.dc_difference(dc_table));
    // Only the DC term: every sample is the dequantised DC divided by 8, floored.
    auto only_dc = [&] {
        const auto sample = static_cast<int16_t>(wrap16(component.dc_pred * quant.values[0]) >> 3);
        for (int k = 0; k < 64; ++k) block[k] = sample;
    };
    int16_t* coefficients = pending.next_coefficients();
    for (int l = 1;;) {
        const PairsEnd end = take_pairs(in, ac_table, coefficients, l);
        if (end == PairsEnd::block) break;
        if (end == PairsEnd::dc_only) return only_dc();
        int16_t value;
        const uint16_t rs = in.ac_code(ac_table, value);
        if ((rs & 15) != 0) {
            l += rs >> 4;
            coefficients[GATHER_POSITION[l]] = value;
            ++l;
        } else if ((rs >> 4) == 15) {
            l += 16;
        } else if (l == 1) {
            return only_dc();
        } else {
            break;  // end of block
        }
        if (l >= 64) break;
    }
    coefficients[0] = component.dc_pred;
    pending.add(quant.transposed, block);
}

struct ScanTables {
    ComponentInfo& component;
    const HuffTable& dc_table;
    const HuffTable& ac_table;
    const QuantTable& quant;
};

inline ScanTables tables_of(int c) {
    const ScanComponent& scan = state.scan_components[c];
    ComponentInfo& component = state.components[scan.comp_index];
    return {component, state.dc_tables[scan.dc_table], state.ac_tables[scan.ac_table],
            state.quant_tables[component.quant_id]};
}

// Its blocks, into coef_blocks: ROWS x COLUMNS of them where those are given, as many as its
// factors say where they are 0. The counts are taken once: the blocks are stores the compiler
// cannot tell apart from the DecoderState's fields.
template <int ROWS = 0, int COLUMNS = 0>
[[gnu::always_inline]] inline void decode_component(BitStream& in, PendingBlocks& pending, int c,
                                                    const ScanTables& t) {
    const int rows = ROWS != 0 ? ROWS : t.component.v_samp, columns = COLUMNS != 0 ? COLUMNS : t.component.h_samp;
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k)
            decode_block(in, pending, state.coef_blocks[c][k][j], t.component, t.dc_table, t.ac_table, t.quant);
}

// A block read through and dropped; its component's predictor stays as it is.
[[gnu::always_inline]] inline void skip_block(BitStream& in, const ScanTables& t) {
    in.dc_difference(t.dc_table);
    skip_ac_codes(in, t.ac_table);
}

// The blocks of a component read through and dropped.
[[gnu::always_inline]] inline void skip_component(BitStream& in, int c) {
    const ScanTables t = tables_of(c);
    const int blocks = t.component.h_samp * t.component.v_samp;
    for (int b = 0; b < blocks; ++b) skip_block(in, t);
}

// The components of an MCU; components past `decoded` are read and dropped.
[[gnu::always_inline]] inline void decode_components(BitStream& in, PendingBlocks& pending, int decoded) {
    const int count = state.component_count;
    for (int c = 0; c < count; ++c) {
        if (c < decoded)
            decode_component(in, pending, c, tables_of(c));
        else
            skip_component(in, c);
    }
}

template <SimdForm F>
[[gnu::always_inline]] inline void decode_one_mcu(int decoded) {
    restart_check();
    BitStream in;
    PendingBlocks pending;
    decode_components(in, pending, decoded);
    pending.finish<F>();
    in.commit();
}

// MCUs read by a McuReader at X, X + width, ... before `past`, each converted once read. The
// stream, the pending blocks, the reader and the frame are set up once for the run, not for
// every MCU.
template <SimdForm F, typename McuReader>
int32_t decode_run(int32_t X, int32_t past, int32_t width, McuConverter convert) {
    restart_check();
    BitStream in;
    PendingBlocks pending;
    const McuReader read_mcu;
    for (;;) {
        read_mcu(in, pending);
        pending.finish<F>();
        convert(static_cast<int16_t>(X));
        X += width;
        if (X >= past) break;
        in.next_mcu();
    }
    in.commit();
    return X;
}

// The tables of scan components 0 to N - 1.
template <int N>
std::array<ScanTables, N> first_tables() {
    return []<size_t... c>(std::index_sequence<c...>) {
        return std::array<ScanTables, N>{tables_of(static_cast<int>(c))...};
    }(std::make_index_sequence<N>{});
}

// Reads two MCUs of COMPONENTS components, all 1x1, one block each, in two steps around the
// first MCU's conversion; the components past DECODED are read and dropped. Its loops are counted
// when compiled and the tables found once, when it is made, for all the MCUs it reads: found at
// every MCU, they cost 4 to 5 % of a 4:4:4 scan's instructions in half size.
template <int COMPONENTS, int DECODED>
struct TwoMcusOf {
    const std::array<ScanTables, COMPONENTS> tables = first_tables<COMPONENTS>();

    [[gnu::always_inline]] void read_block(BitStream& in, PendingBlocks& pending, int c, int column) const {
        const ScanTables& t = tables[c];
        decode_block(in, pending, state.coef_blocks[c][column][0], t.component, t.dc_table, t.ac_table, t.quant);
    }
    [[gnu::always_inline]] void skip_rest(BitStream& in) const {
        for (int c = DECODED; c < COMPONENTS; ++c) skip_block(in, tables[c]);
    }
    // The first MCU into block column 0, and the second's first block into column 1, so that it
    // shares the first MCU's last inverse DCT: of three components, the six blocks go through
    // the pair transform as (Y1, Cb1), (Cr1, Y2), (Cb2, Cr2).
    [[gnu::always_inline]] void first_and_one(BitStream& in, PendingBlocks& pending) const {
        for (int c = 0; c < DECODED; ++c) read_block(in, pending, c, 0);
        skip_rest(in);
        in.next_mcu();
        read_block(in, pending, 0, 1);
    }
    // The rest of the second MCU, straight into column 0, once the first is converted.
    [[gnu::always_inline]] void rest_of_second(BitStream& in, PendingBlocks& pending) const {
        for (int c = 1; c < DECODED; ++c) read_block(in, pending, c, 0);
        skip_rest(in);
    }
};

// decode_run of a scan whose components are all 1x1, its MCUs read by a TwoMcusOf: two at a
// time, as long as the row has a further MCU, which the pair may take past `past`; only the
// second MCU's first block is moved into column 0 for its conversion. The row's last MCU is left
// to the single MCU decoder.
template <SimdForm F, typename TwoMcus>
int32_t decode_pair_run(int32_t X, int32_t past, int32_t width, McuConverter convert) {
    if (X + width >= state.image_width) return X;
    restart_check();
    BitStream in;
    PendingBlocks pending;
    const TwoMcus read;
    for (;;) {
        read.first_and_one(in, pending);
        pending.finish<F>();
        convert(static_cast<int16_t>(X));
        read.rest_of_second(in, pending);
        pending.finish<F>();
        std::memcpy(state.coef_blocks[0][0][0], state.coef_blocks[0][1][0], sizeof(Block));
        convert(static_cast<int16_t>(X + width));
        X += 2 * width;
        if (X >= past || X + width >= state.image_width) break;
        in.next_mcu();
    }
    in.commit();
    return X;
}

template <SimdForm F>
void decode_mcu() {
    decode_one_mcu<F>(state.component_count);
}
// Reads an MCU of three components, the first of LUMA_COLUMNS x LUMA_ROWS blocks and the others
// of one, as decode_mcu reads it, its loops laid out when compiled: counted at run time, they
// cost a tenth of the MCU's instructions. The tables are found once, when it is made, for all
// the MCUs it reads.
template <int LUMA_COLUMNS, int LUMA_ROWS>
struct ComponentsOf {
    const ScanTables luma = tables_of(0), cb = tables_of(1), cr = tables_of(2);
    [[gnu::always_inline]] void operator()(BitStream& in, PendingBlocks& pending) const {
        decode_component<LUMA_ROWS, LUMA_COLUMNS>(in, pending, 0, luma);
        decode_component<1, 1>(in, pending, 1, cb);
        decode_component<1, 1>(in, pending, 2, cr);
    }
};
template <SimdForm F, int LUMA_COLUMNS, int LUMA_ROWS>
void decode_mcu_of() {
    restart_check();
    BitStream in;
    PendingBlocks pending;
    ComponentsOf<LUMA_COLUMNS, LUMA_ROWS>{}(in, pending);
    pending.finish<F>();
    in.commit();
}
// decode_mcu's reader: each MCU's tables found as it is read.
struct AllComponents {
    [[gnu::always_inline]] void operator()(BitStream& in, PendingBlocks& pending) const {
        decode_components(in, pending, state.component_count);
    }
};
template <SimdForm F>
void decode_mcu_luma() {
    decode_one_mcu<F>(1);
}

}  // namespace

McuDecoders mcu_decoders(SimdForm form) {
    return with_simd_form(form, []<SimdForm F>() {
        return McuDecoders{decode_mcu<F>,
                           decode_mcu_luma<F>,
                           decode_mcu_of<F, 2, 1>,
                           decode_mcu_of<F, 2, 2>,
                           decode_run<F, AllComponents>,
                           decode_run<F, ComponentsOf<2, 1>>,
                           decode_run<F, ComponentsOf<2, 2>>,
                           decode_pair_run<F, TwoMcusOf<3, 3>>,
                           decode_pair_run<F, TwoMcusOf<3, 1>>,
                           decode_pair_run<F, TwoMcusOf<1, 1>>};
    });
}

namespace {

// The blocks of one component of an MCU, ROWS x COLUMNS of them where those are given, as many
// as its factors say where they are 0: every code read and the predictor kept up, the block's
// mean sample stored in its entry 0 where KEEP_DC. The predictor and the quantiser are held in
// locals: the blocks are stores the compiler cannot tell apart from the DecoderState's fields.
template <bool KEEP_DC, int ROWS = 0, int COLUMNS = 0>
[[gnu::always_inline]] inline void read_dc_terms_of(BitStream& in, int c, const ScanTables& t) {
    const int rows = ROWS != 0 ? ROWS : t.component.v_samp, columns = COLUMNS != 0 ? COLUMNS : t.component.h_samp;
    const int16_t quantiser = t.quant.values[0];
    int16_t prediction = t.component.dc_pred;
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            prediction = wrap16(prediction + in.dc_difference(t.dc_table));
            if constexpr (KEEP_DC)
                state.coef_blocks[c][k][j][0] = static_cast<int16_t>(wrap16(prediction * quantiser) / 8);
            skip_ac_codes(in, t.ac_table);
        }
    }
    t.component.dc_pred = prediction;
}

// Every component of one MCU, each one's tables found as it is read.
template <bool KEEP_DC>
[[gnu::always_inline]] inline void read_dc_terms(BitStream& in) {
    const int count = state.component_count;
    for (int c = 0; c < count; ++c) read_dc_terms_of<KEEP_DC>(in, c, tables_of(c));
}

// Readers of the MCUs skip_mcus drops. Those of the common layouts, a single component or a
// 1x1, 2x1 or 2x2 luminance with 1x1 chroma, find their tables once, when they are made, and
// have their loops laid out when compiled; any other layout is read as decode_mcu_dc reads it.
struct SkippedGrey {
    const ScanTables grey = tables_of(0);
    [[gnu::always_inline]] void operator()(BitStream& in) const { read_dc_terms_of<false, 1, 1>(in, 0, grey); }
};
template <int LUMA_COLUMNS, int LUMA_ROWS>
struct SkippedComponentsOf {
    const ScanTables luma = tables_of(0), cb = tables_of(1), cr = tables_of(2);
    [[gnu::always_inline]] void operator()(BitStream& in) const {
        read_dc_terms_of<false, LUMA_ROWS, LUMA_COLUMNS>(in, 0, luma);
        read_dc_terms_of<false, 1, 1>(in, 1, cb);
        read_dc_terms_of<false, 1, 1>(in, 2, cr);
    }
};
struct SkippedComponents {
    [[gnu::always_inline]] void operator()(BitStream& in) const { read_dc_terms<false>(in); }
};

template <typename McuReader>
void skip_run(int32_t count) {
    restart_check();
    BitStream in;
    const McuReader read_mcu;
    for (int32_t m = 0; m < count; ++m) {
        if (m > 0) in.next_mcu();
        read_mcu(in);
    }
    in.commit();
}

}  // namespace

void decode_mcu_dc() {
    restart_check();
    BitStream in;
    read_dc_terms<true>(in);
    in.commit();
}

ThreeComponentLayout three_component_layout() {
    const ComponentInfo& luma = state.components[state.scan_components[0].comp_index];
    const ComponentInfo& cb = state.components[state.scan_components[1].comp_index];
    const ComponentInfo& cr = state.components[state.scan_components[2].comp_index];
    if (cb.h_samp != 1 || cb.v_samp != 1 || cr.h_samp != 1 || cr.v_samp != 1) return ThreeComponentLayout::other;
    if (luma.v_samp == 1 && luma.h_samp == 1) return ThreeComponentLayout::h1v1;
    if (luma.v_samp == 1 && luma.h_samp == 2) return ThreeComponentLayout::h2v1;
    if (luma.v_samp == 2 && luma.h_samp == 2) return ThreeComponentLayout::h2v2;
    return ThreeComponentLayout::other;
}

void skip_mcus(int32_t count) {
    if (count <= 0) return;
    if (state.component_count == 1) return skip_run<SkippedGrey>(count);
    if (state.component_count == 3) {
        switch (three_component_layout()) {
        case ThreeComponentLayout::h1v1:
            return skip_run<SkippedComponentsOf<1, 1>>(count);
        case ThreeComponentLayout::h2v1:
            return skip_run<SkippedComponentsOf<2, 1>>(count);
        case ThreeComponentLayout::h2v2:
            return skip_run<SkippedComponentsOf<2, 2>>(count);
        case ThreeComponentLayout::other:
            break;
        }
    }
    skip_run<SkippedComponents>(count);
}

}  // namespace jpeg
