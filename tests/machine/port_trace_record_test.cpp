// The port traces of whole runs, recorded once and held here as digests: every access the
// program makes of the board (kind, order, value) must stay exactly what it was, whatever is
// done to make the port bus and the board faster. A changed digest means a changed trace; the
// run's trace file (--port-trace) with a build from before the change shows where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/baseline_writer.h"
#include "support/board_clean.h"
#include "support/hash.h"
#include "support/test_machine.h"
#include "support/trace_into.h"

namespace {

using test_support::Plane;
using test_support::TestMachine;

// A picture from integer arithmetic alone, so that the fixture's bytes do not depend on a
// library's floating point: smooth ramps, block edges and a little noise.
std::vector<uint8_t> ramp_picture(int width, int height, int channels) {
    std::vector<uint8_t> pixels;
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                noise = noise * 1103515245u + 12345u;
                int value = (x * (c + 2) + y * (4 - c)) % 256 + (((x / 12 + y / 10) % 2) ? 24 : -24) +
                            static_cast<int>((noise >> 27) % 8);
                pixels.push_back(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
            }
    return pixels;
}

struct Factors {
    int h[3], v[3];
};
constexpr Factors H1V1{{1, 1, 1}, {1, 1, 1}};
constexpr Factors H2V1{{2, 1, 1}, {1, 1, 1}};
constexpr Factors H2V2{{2, 1, 1}, {2, 1, 1}};
constexpr Factors H1V2{{1, 1, 1}, {2, 1, 1}};

std::string colour_jpeg(int width, int height, const Factors& f) {
    const std::vector<uint8_t> pixels = ramp_picture(width, height, 3);
    int max_h = std::max({f.h[0], f.h[1], f.h[2]}), max_v = std::max({f.v[0], f.v[1], f.v[2]});
    std::vector<Plane> planes;
    for (int n = 0; n < 3; ++n)
        planes.push_back(test_support::plane_from_picture(pixels, width, height, 3, n, f.h[n], f.v[n], max_h, max_v));
    return test_support::write_baseline_jpeg(width, height, planes);
}

std::string grey_jpeg(int width, int height) {
    const std::vector<uint8_t> pixels = ramp_picture(width, height, 1);
    return test_support::write_baseline_jpeg(width, height,
                                             {test_support::plane_from_picture(pixels, width, height, 1, 0, 1, 1, 1, 1)});
}

// FNV-1a over the trace, with its length: enough to tell two traces apart.
struct TraceDigest {
    uint64_t hash = 0;
    size_t length = 0;
    bool operator==(const TraceDigest&) const = default;
};

TraceDigest digest_of(const std::string& trace) {
    test_support::Fnv1a hash;
    hash.add(trace.data(), trace.size());
    return {hash.value, trace.size()};
}

std::ostream& operator<<(std::ostream& out, const TraceDigest& d) {
    return out << "{0x" << std::hex << std::uppercase << d.hash << std::dec << "u, " << d.length << "}";
}

struct TracedRun {
    int exit_code;
    TraceDigest digest;
};

// The run with a port trace, and again without one: the bus then takes the steady accesses of
// the data phases on its own, and the machine must end up just the same.
TracedRun traced_run(const std::string& jpeg, std::vector<std::string> arguments, const char* keys = nullptr) {
    arguments.push_back("PIC");
    struct Run {
        TestMachine t;
        int code = 0;
    };
    auto run = [&](std::ostream* trace) {
        auto r = std::make_unique<Run>();
        r->t.add_file("PIC.jpg", jpeg);
        if (keys != nullptr) {
            std::string error;
            EXPECT_TRUE(r->t.machine.key_script.load(keys, error)) << error;
        }
        if (trace != nullptr) r->t.machine.bus.start_trace(test_support::trace_into(*trace));
        r->code = r->t.run(arguments);
        r->t.machine.bus.finish_trace();
        return r;
    };
    std::ostringstream trace;
    const auto traced = run(&trace);
    const auto plain = run(nullptr);
    const machine::BoardDevice& board = traced->t.machine.board;
    test_support::expect_board_clean(board);
    EXPECT_EQ(plain->t.machine.board.violation_list(), board.violation_list());
    EXPECT_EQ(plain->code, traced->code);
    EXPECT_EQ(plain->t.output(), traced->t.output());
    EXPECT_EQ(plain->t.machine.bus.wait_port_writes, traced->t.machine.bus.wait_port_writes);
    const size_t frame_bytes = machine::BoardDevice::MEMORY_PIXELS * 3;
    EXPECT_TRUE(std::equal(board.frame_pixels(), board.frame_pixels() + frame_bytes,
                           plain->t.machine.board.frame_pixels()))
        << "the frame differs without the trace";
    return {traced->code, digest_of(trace.str())};
}

struct RecordedRun {
    const char* name;
    std::string (*picture)();
    std::vector<std::string> arguments;
    const char* keys;
    TraceDigest recorded;
};

// Odd sizes, so that the cut MCUs at the right and bottom edges are in every trace.
std::string small_h1v1() { return colour_jpeg(45, 27, H1V1); }
std::string small_h2v1() { return colour_jpeg(53, 19, H2V1); }
std::string small_h2v2() { return colour_jpeg(61, 35, H2V2); }
std::string small_h1v2() { return colour_jpeg(37, 29, H1V2); }
std::string small_grey() { return grey_jpeg(41, 23); }
// Wider than the widest frame: the screen offset of -o and the drop of MCUs outside the frame.
std::string wide_h2v2() { return colour_jpeg(1300, 20, H2V2); }
// Taller than the frame: the EMS line store takes the lines pushed out, the Viewer scrolls.
std::string tall_h2v1() { return colour_jpeg(24, 830, H2V1); }

const std::vector<RecordedRun>& recorded_runs() {
    static const std::vector<RecordedRun> runs = {
        // Every output mode on every sampling case, without the Viewer.
        {"1x1 mode 0", small_h1v1, {"-m0", "-w0", "-i0"}, nullptr, {0xB1A3052732D0DCEFu, 1002017}},
        {"1x1 mode 1", small_h1v1, {"-m1", "-w0", "-i0"}, nullptr, {0xC76D4E25968743CEu, 1002017}},
        {"1x1 mode 2", small_h1v1, {"-m2", "-w0", "-i0"}, nullptr, {0xD40CC50D866897ABu, 962647}},
        {"1x1 mode 3", small_h1v1, {"-m3", "-w0", "-i0"}, nullptr, {0x57C6DAC2B92164BCu, 1034498}},
        {"1x1 mode 8", small_h1v1, {"-m8", "-w0", "-i0"}, nullptr, {0xC086960DA7D1440Du, 947669}},
        {"2x1 mode 0", small_h2v1, {"-m0", "-w0", "-i0"}, nullptr, {0xB6DFCCA69604FE0Du, 990745}},
        {"2x1 mode 2", small_h2v1, {"-m2", "-w0", "-i0"}, nullptr, {0x66726F21AB034BCu, 959083}},
        {"2x1 mode 3", small_h2v1, {"-m3", "-w0", "-i0"}, nullptr, {0x287503C55F39742Au, 1019359}},
        {"2x1 mode 8", small_h2v1, {"-m8", "-w0", "-i0"}, nullptr, {0xE6F84240A42FD997u, 947111}},
        {"2x2 mode 0", small_h2v2, {"-m0", "-w0", "-i0"}, nullptr, {0xF06D94E3B8658B9Bu, 1039633}},
        {"2x2 mode 1", small_h2v2, {"-m1", "-w0", "-i0"}, nullptr, {0x7B8F965569A5C913u, 1039633}},
        {"2x2 mode 2", small_h2v2, {"-m2", "-w0", "-i0"}, nullptr, {0x93A49602A55BF95Eu, 973019}},
        {"2x2 mode 3", small_h2v2, {"-m3", "-w0", "-i0"}, nullptr, {0x2CDEF2CCE43CF788u, 1101863}},
        {"2x2 mode 8", small_h2v2, {"-m8", "-w0", "-i0"}, nullptr, {0x87D9B605E483D95u, 948708}},
        {"1x2 mode 0", small_h1v2, {"-m0", "-w0", "-i0"}, nullptr, {0xDC86AACDB09CA32Eu, 997657}},
        {"1x2 mode 3", small_h1v2, {"-m3", "-w0", "-i0"}, nullptr, {0x3C1D7535F6046473u, 1024076}},
        {"1x2 mode 8", small_h1v2, {"-m8", "-w0", "-i0"}, nullptr, {0x260B4CE7D95FA702u, 947521}},
        {"grey mode 0", small_grey, {"-m0", "-w0", "-i0"}, nullptr, {0x29D0E62BD6943048u, 990165}},
        {"grey mode 1", small_grey, {"-m1", "-w0", "-i0"}, nullptr, {0x29D0E62BD6943048u, 990165}},
        {"grey mode 3", small_grey, {"-m3", "-w0", "-i0"}, nullptr, {0x29D0E62BD6943048u, 990165}},
        {"grey mode 8", small_grey, {"-m8", "-w0", "-i0"}, nullptr, {0x186E61199215EAD7u, 947000}},
        {"wide mode 0 offset", wide_h2v2, {"-m0", "-o100", "-w0", "-i0"}, nullptr, {0xAD6483FDCB197945u, 1901133}},
        {"wide mode 3 offset", wide_h2v2, {"-m3", "-o100", "-w0", "-i0"}, nullptr, {0x15DA741FB2763CB5u, 2794593}},
        {"wide mode 5", wide_h2v2, {"-m5", "-w0", "-i0"}, nullptr, {0x16BD3F402AC77725u, 1186263}},
        {"tall mode 6", tall_h2v1, {"-m6", "-w0", "-i0"}, nullptr, {0x42A0ADE3F15FF241u, 1297829}},
        // The default path: listing, the EMS line store filling, the Viewer scrolling through
        // the store, and exit mode 0 resetting the board at the end.
        {"tall default viewer", tall_h2v1, {"-i2"}, "down:30 rolldown up:50 rollup home space", {0x92CB849853620543u, 2227719}},
        {"tall mode 3 viewer", tall_h2v1, {"-m3", "-i2"}, "rolldown rollup space", {0xC008ED679082B05Bu, 2432808}},
        {"2x2 clear exit 1", small_h2v2, {"-c2", "-e1"}, "space", {0xC7A9FA1801E1220u, 1039800}},
    };
    return runs;
}

TEST(PortTraceRecord, EveryRunMakesTheRecordedPortAccesses) {
    for (const RecordedRun& r : recorded_runs()) {
        SCOPED_TRACE(r.name);
        const TracedRun run = traced_run(r.picture(), r.arguments, r.keys);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.digest, r.recorded) << "{\"" << r.name << "\" ..., " << run.digest << "}";
    }
}

// Real files written by others, every mode.
struct RecordedFile {
    const char* path;  // under the shared test images
    std::vector<TraceDigest> recorded;  // modes 0, 1, 2, 3, 5, 6, 8
};

TEST(PortTraceRecord, RealFilesInEveryModeMakeTheRecordedPortAccesses) {
    const std::string images = test_support::shared_test_images();
    if (images.empty()) GTEST_SKIP() << "no shared test images";
    static const RecordedFile files[] = {
        {"exif-samples/Canon_40D.jpg",
         {{0x9B8E11E19F812948u, 1226989}, {0xA4DEDD42A3083F08u, 1226989}, {0x9F2FC417895EB201u, 1023091},
          {0x4EEF0FA2F7BD5192u, 1445473}, {0x9B8E11E19F812948u, 1226989}, {0x9B8E11E19F812948u, 1226989},
          {0xBF813B9C0543D177u, 953345}}},
        {"exif-samples/Fujifilm_FinePix6900ZOOM.jpg",
         {{0x6FF907343FAAE6DAu, 1256018}, {0x343A31B3D2760D2Fu, 1256018}, {0x86E4DC822EDCED6Au, 1032279},
          {0x2EDC9FCF607F5D3Cu, 1487993}, {0x6FF907343FAAE6DAu, 1256018}, {0x6FF907343FAAE6DAu, 1256018},
          {0x7A5CB6DB33B3C253u, 954273}}},
        {"exif-samples/Panasonic_DMC-FZ30.jpg",
         {{0x46A0DE8A3B10D2D9u, 1256018}, {0x485ADB42C81BE06Cu, 1256018}, {0x1E6A72309DF54E6u, 1032279},
          {0xCE3079B71BF6EF75u, 1496993}, {0x46A0DE8A3B10D2D9u, 1256018}, {0x46A0DE8A3B10D2D9u, 1256018},
          {0x1AB7891415C3B4EBu, 954273}}},
        {"exif-samples/Canon_PowerShot_S40.jpg",
         {{0x51CF3051745ED7E2u, 7499513}, {0x3BD9C37BD6C13E88u, 7499513}, {0x39EB7F93A864A19Au, 2623853},
          {0x8D1DA5DB9C33ED02u, 13429793}, {0x51CF3051745ED7E2u, 7499513}, {0x51CF3051745ED7E2u, 7499513},
          {0xD341644ACA4A6F4u, 1065008}}},
        {"jpeg-decoder/reftest/blank_800x280.jpg",
         {{0xD3918A4EAD28CD66u, 9358153}, {0xD3918A4EAD28CD66u, 9358153}, {0xCEE81ADC2D696CE9u, 3079573},
          {0xD3918A4EAD28CD66u, 9358153}, {0xFEA9F93125BE3C2Bu, 6332865}, {0xFEA9F93125BE3C2Bu, 6332865},
          {0x24328AF4BD62705u, 1090138}}},
    };
    static const char* const MODES[] = {"-m0", "-m1", "-m2", "-m3", "-m5", "-m6", "-m8"};
    for (const RecordedFile& f : files) {
        const std::string jpeg = test_support::read_file(images + "/" + f.path);
        ASSERT_FALSE(jpeg.empty()) << f.path;
        std::vector<TraceDigest> digests;
        for (const char* mode : MODES) {
            SCOPED_TRACE(testing::Message() << f.path << " " << mode);
            const TracedRun run = traced_run(jpeg, {mode, "-w0", "-i0"});
            EXPECT_EQ(run.exit_code, 0);
            digests.push_back(run.digest);
        }
        std::ostringstream listed;
        for (const TraceDigest& d : digests) listed << d << ", ";
        EXPECT_EQ(digests, f.recorded) << f.path << ": {" << listed.str() << "}";
    }
}

}  // namespace
