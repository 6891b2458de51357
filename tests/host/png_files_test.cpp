#include "host/png_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "board/board_driver.h"
#include "machine/machine.h"
#include "machine/screen_composer.h"
#include "support/board_clean.h"
#include "support/program_on_machine.h"

namespace {

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

Picture read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
    return picture;
}

TEST(PngFiles, SnapshotIsTheMonitorsScreenAndFrameDumpTheWholeFrame) {
    machine::Machine m;
    const uint8_t line[6] = {1, 2, 3, 250, 251, 252};
    {
        test_support::ProgramOnMachine::Scope on_machine(m);
        ASSERT_EQ(board::init_board(-1), board::BOARD_OK);
        ASSERT_EQ(board::set_frame_width(1024), board::BOARD_OK);
        ASSERT_EQ(board::set_display_mode(1), board::BOARD_OK);
        ASSERT_EQ(board::write_rect(line, 1022, 503, 2, 1, board::PIXEL_FORMAT_24), board::BOARD_OK);
        ASSERT_EQ(board::write_rect(line, 0, 0, 2, 1, board::PIXEL_FORMAT_24), board::BOARD_OK);
    }
    m.console.write("MIRUPIX\n", 8);

    // Named for the process: another build's tests may run at the same time.
    std::string directory = std::filesystem::temp_directory_path().string();
    std::string snapshot = directory + "/mirupix-snapshot-test-" + std::to_string(getpid()) + ".png";
    std::string dump = directory + "/mirupix-frame-dump-test-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(host::write_snapshot(m, snapshot));
    ASSERT_TRUE(host::write_frame_dump(m.board, dump));

    Picture screen = read_png(snapshot);
    std::vector<uint8_t> composed(640 * 400 * 3);
    machine::compose_screen(m, composed.data());
    std::vector<uint8_t> picture(640 * 400 * 3);
    m.board.compose_screen(picture.data());
    ASSERT_NE(composed, picture) << "the text is over the picture";
    EXPECT_EQ(screen.width, 640u);
    EXPECT_EQ(screen.height, 400u);
    EXPECT_EQ(screen.rgb, composed);
    m.text_plane_shown = false;
    ASSERT_TRUE(host::write_snapshot(m, snapshot));
    EXPECT_EQ(read_png(snapshot).rgb, picture) << "--text-plane=off: the board's picture alone";

    Picture frame = read_png(dump);
    EXPECT_EQ(frame.width, 1024u);
    EXPECT_EQ(frame.height, 504u);
    ASSERT_EQ(frame.rgb.size(), 1024u * 504 * 3);
    EXPECT_EQ(std::vector<uint8_t>(frame.rgb.end() - 6, frame.rgb.end()), std::vector<uint8_t>(line, line + 6));
    EXPECT_EQ(std::vector<uint8_t>(frame.rgb.begin(), frame.rgb.begin() + 6), std::vector<uint8_t>(line, line + 6));
    EXPECT_FALSE(host::write_snapshot(m, directory + "/no-such-directory/x.png"));
    std::filesystem::remove(snapshot);
    std::filesystem::remove(dump);
    test_support::expect_board_clean(m.board);
}

}  // namespace
