#include "jpeg/inverse_dct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "machine/processor.h"
#include "support/libjpeg_codec.h"
#include "support/test_machine.h"

namespace {

struct Block {
    int16_t entries[64];
};

// Quantisers of one: the coefficients stand for the dequantised values themselves.
constexpr std::array<int16_t, 64> ONES = [] {
    std::array<int16_t, 64> ones{};
    ones.fill(1);
    return ones;
}();

Block transposed(const std::array<int16_t, 64>& natural) {
    Block t;
    for (int k = 0; k < 64; ++k) t.entries[8 * (k % 8) + k / 8] = natural[k];
    return t;
}

TEST(InverseDct, DcTermsGiveFlatBlocks) {
    struct Case {
        int16_t dc;
        int16_t sample;
    } cases[] = {{1280, 159}, {-1, -1}, {0, 0}};  // products floor, not truncate toward zero
    for (const Case& c : cases) {
        const int16_t coefficients[64] = {c.dc};
        int16_t block[64];
        jpeg::INVERSE_DCT<jpeg::SimdForm::scalar>.one(coefficients, ONES.data(), block);
        for (int16_t e : block) ASSERT_EQ(e, c.sample) << c.dc;
    }
}

TEST(InverseDct, RowPassOfDc1280) {
    int16_t row[8] = {1280};
    jpeg::idct_row(row);
    for (int16_t e : row) EXPECT_EQ(e, 452);
}

TEST(InverseDct, SumsWrapModulo65536) {
    int16_t row[8] = {32767, 0, 32767, 0, 32767, 0, 32767, 0};
    jpeg::idct_row(row);
    // a0 = 11584 + 11584, t3 = 15136 + 6269: e0 = 44573 kept in 16 bits
    const int16_t expected[8] = {-20963, -8867, 8867, 1763, 1763, 8867, -8867, -20963};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(row[k], expected[k]) << k;
}

// Against the exact transform: a wrong constant, sign or output order shows as a large error.
TEST(InverseDct, CloseToTheExactTransform) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-400, 400);
    for (int trial = 0; trial < 200; ++trial) {
        std::array<int16_t, 64> block;
        double exact[64];
        for (int k = 0; k < 64; ++k) block[k] = static_cast<int16_t>(value(random) * (k < 10 ? 4 : 1));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        sum += (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2) * block[8 * v + u] *
                               std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
                exact[8 * y + x] = sum / 4;
            }
        int16_t samples[64];
        jpeg::INVERSE_DCT<jpeg::SimdForm::scalar>.one(transposed(block).entries, ONES.data(), samples);
        for (int k = 0; k < 64; ++k) ASSERT_NEAR(samples[k], exact[k], 20.0) << "trial " << trial << " entry " << k;
    }
}

// Every block of a file, dequantised as the program stores it (coefficient x quantiser x 16,
// low 16 bits), from libjpeg-turbo's entropy decoder.
std::vector<std::array<int16_t, 64>> dequantised_blocks(const std::string& jpeg) {
    test_support::ReferenceDecompressor decompressor(jpeg);
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    std::vector<std::array<int16_t, 64>> blocks;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        for (JDIMENSION row = 0; row < component.height_in_blocks; ++row) {
            JBLOCKARRAY line = cinfo.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&cinfo), arrays[c], row, 1,
                                                             FALSE);
            for (JDIMENSION column = 0; column < component.width_in_blocks; ++column) {
                std::array<int16_t, 64> block;
                for (int k = 0; k < 64; ++k)
                    block[k] = static_cast<int16_t>(line[0][column][k] * component.quant_table->quantval[k] * 16);
                blocks.push_back(block);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    return blocks;
}

// The portable transform of the dequantised block (the low 16 bits of each product).
Block portable_samples(const std::array<int16_t, 64>& input, const std::array<int16_t, 64>& quantisers) {
    Block b;
    for (int k = 0; k < 64; ++k) b.entries[k] = static_cast<int16_t>(input[k] * quantisers[k]);
    jpeg::inverse_dct_block_portable(b.entries);
    return b;
}

// Every form this processor runs against the portable transform on the same block: the one
// from quantised coefficients and quantisers (both transposed), and the pair form with this
// block and its mirror image.
void expect_paths_agree(const std::array<int16_t, 64>& input, const std::array<int16_t, 64>& quantisers,
                        const std::string& where) {
    const Block expected = portable_samples(input, quantisers);
    const Block coefficients = transposed(input), transposed_quantisers = transposed(quantisers);
    std::array<int16_t, 64> mirrored_input, mirrored_quantisers;
    std::reverse_copy(input.begin(), input.end(), mirrored_input.begin());
    std::reverse_copy(quantisers.begin(), quantisers.end(), mirrored_quantisers.begin());
    const Block mirrored_expected = portable_samples(mirrored_input, mirrored_quantisers);
    const Block mirrored = transposed(mirrored_input), mirrored_transposed_quantisers = transposed(mirrored_quantisers);
    for (const jpeg::SimdForm form : machine::runnable_simd_forms()) {
        const jpeg::InverseDct transform =
            jpeg::with_simd_form(form, []<jpeg::SimdForm F>() { return jpeg::INVERSE_DCT<F>; });
        Block single, first, second;
        transform.one(coefficients.entries, transposed_quantisers.entries, single.entries);
        transform.two(coefficients.entries, transposed_quantisers.entries, first.entries, mirrored.entries,
                      mirrored_transposed_quantisers.entries, second.entries);
        const std::string name = where + " " + jpeg::simd_form_name(form);
        for (int k = 0; k < 64; ++k) {
            ASSERT_EQ(single.entries[k], expected.entries[k]) << name << " entry " << k << " from the transposed block";
            ASSERT_EQ(first.entries[k], expected.entries[k]) << name << " entry " << k << " first of a pair";
            ASSERT_EQ(second.entries[k], mirrored_expected.entries[k]) << name << " entry " << k << " second of a pair";
        }
    }
}

// The vector transform against the portable one: every block of photos and generated
// pictures, and random blocks over the whole 16-bit range, where every sum wraps.
TEST(InverseDct, VectorAndPortablePathsAgreeOnEveryBlock) {
    std::vector<std::string> files;
    for (int quality : {15, 75, 100}) {
        test_support::EncodeOptions options;
        options.width = 160;
        options.height = 96;
        options.quality = quality;
        options.force_baseline = quality >= 25;
        files.push_back(test_support::encode_jpeg(options, test_support::test_pattern(160, 96, 3, 2)));
    }
    const std::string folder = test_support::shared_test_images();
    if (!folder.empty()) {
        for (const char* name : {"libjpeg-turbo/testorig.jpg", "pillow/hopper.jpg", "exif-samples/Canon_PowerShot_S40.jpg",
                                 "jpeg-decoder/reftest/rgb.jpg"})
            files.push_back(test_support::read_file(folder + "/" + name));
    }
    size_t checked = 0;
    for (size_t f = 0; f < files.size(); ++f)
        for (const auto& block : dequantised_blocks(files[f])) {
            expect_paths_agree(block, ONES, "file " + std::to_string(f));
            ++checked;
        }
    std::mt19937 random(3);
    for (int trial = 0; trial < 20000; ++trial) {
        std::array<int16_t, 64> block;
        const int spread = trial % 3 == 0 ? 32767 : trial % 3 == 1 ? 2048 : 64;
        std::uniform_int_distribution<int> value(-spread - 1, spread);
        for (auto& e : block) e = static_cast<int16_t>(trial % 5 == 0 && random() % 4 ? 0 : value(random));
        // Quantisers as tables hold them (x16, up to 16 bits before the factor wraps), or 1.
        std::array<int16_t, 64> quantisers = ONES;
        std::uniform_int_distribution<int> quantiser(1, 65535);
        if (trial % 2) for (auto& q : quantisers) q = static_cast<int16_t>(quantiser(random) * 16);
        expect_paths_agree(block, quantisers, "random trial " + std::to_string(trial));
    }
    EXPECT_GT(checked, 700u);
}

}  // namespace
