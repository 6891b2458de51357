#include "machine/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "shift_jis/shift_jis.h"
#include "support/test_machine.h"

namespace {

using test_support::TestMachine;

std::string sjis(const std::string& utf8) { return shift_jis::from_utf8(utf8); }

TEST(DosPaths, NameHostPaths) {
    machine::DosFiles files;
    files.current_directory = "/cur";
    struct Case {
        const char* dos;
        const char* host;
    };
    const Case cases[] = {
        {"PIC.JPG", "/cur/PIC.JPG"},         {"DIR\\PIC.JPG", "/cur/DIR/PIC.JPG"},
        {"DIR/SUB\\PIC", "/cur/DIR/SUB/PIC"}, {"A:PIC.JPG", "/cur/PIC.JPG"},
        {"a:DIR\\PIC", "/cur/DIR/PIC"},      {"A:\\tmp\\PIC", "/tmp/PIC"},
        {"Z:/tmp/PIC", "/tmp/PIC"},          {"\\tmp\\PIC", "/tmp/PIC"},
        {"表\\ソ.jpg", "/cur/表/ソ.jpg"},    // both second bytes are 5Ch
    };
    for (const Case& c : cases) EXPECT_EQ(files.host_path(sjis(c.dos).c_str()), c.host) << c.dos;
}

class DirectorySearch : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b.jpg", "A.JPG", "c.Jpg", "README", "x.png", "表.jpg", "表表.jpg", ".hidden.jpg",
                                 "bad\x1b[2J.jpg", "back\\slash.jpg", "co:lon.jpg", "smile\xF0\x9F\x98\x80.jpg",
                                 "dir.jpg/in.jpg", "DIR/deep.jpg", "DIR/README.TXT"})
            t.add_file(name, "");
        std::filesystem::create_symlink(t.directory + "/b.jpg", t.directory + "/link.jpg");
    }
    std::vector<std::string> find(const std::string& pattern) {
        std::vector<std::string> names;
        platform::FindRecord record;
        for (bool more = t.machine.files.find_first(sjis(pattern).c_str(), 0, record); more;
             more = t.machine.files.find_next(record))
            names.push_back(shift_jis::to_utf8(record.name));
        EXPECT_FALSE(t.machine.files.find_next(record)) << "the end stays the end";
        return names;
    }
    TestMachine t;
};

TEST_F(DirectorySearch, FindsOrdinaryFilesThatADosNameCanHoldInSortedOrder) {
    EXPECT_EQ(find("*.jpg"), (std::vector<std::string>{"A.JPG", "b.jpg", "c.Jpg", "link.jpg", "表.jpg", "表表.jpg"}));
}

TEST_F(DirectorySearch, WildcardsAndCase) {
    EXPECT_EQ(find("?.JPG"), (std::vector<std::string>{"A.JPG", "b.jpg", "c.Jpg", "表.jpg"}));
    EXPECT_EQ(find("表?.*"), (std::vector<std::string>{"表表.jpg"}));
    EXPECT_EQ(find("readme"), (std::vector<std::string>{"README"}));
    EXPECT_EQ(find("*.*").size(), 8u);
    EXPECT_EQ(find("*."), (std::vector<std::string>{"README"})) << "a name without a dot has an empty extension";
    EXPECT_EQ(find("*e*"), (std::vector<std::string>{"README"}));
    EXPECT_EQ(find("c.jpg"), (std::vector<std::string>{"c.Jpg"}));
    EXPECT_EQ(find("*.gif"), (std::vector<std::string>{}));
}

TEST_F(DirectorySearch, InADirectory) {
    EXPECT_EQ(find("DIR\\*.*"), (std::vector<std::string>{"README.TXT", "deep.jpg"}));
    EXPECT_EQ(find("A:DIR/*.JPG"), (std::vector<std::string>{"deep.jpg"}));
    std::string absolute = "A:" + t.directory + "/DIR/*.txt";
    EXPECT_EQ(find(absolute), (std::vector<std::string>{"README.TXT"}));
    EXPECT_EQ(find("NONE\\*.*"), (std::vector<std::string>{}));
}

TEST(DosFiles, OpensReadsAndClosesFilesOnly) {
    TestMachine t;
    t.add_file("写真/表.jpg", "JPEG bytes");
    machine::DosFiles& files = t.machine.files;
    int16_t handle = files.open_read(sjis("写真\\表.jpg").c_str());
    ASSERT_GE(handle, 5);
    uint8_t buffer[64];
    EXPECT_EQ(files.read(handle, buffer, 4), 4);
    EXPECT_EQ(files.read(handle, buffer, 64), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), " bytes");
    EXPECT_EQ(files.read(handle, buffer, 64), 0);
    EXPECT_EQ(files.open_count(), 1);
    files.close(handle);
    EXPECT_EQ(files.open_count(), 0);
    EXPECT_EQ(files.read(handle, buffer, 1), -1);
    EXPECT_EQ(files.open_read(sjis("写真").c_str()), -1) << "a directory is no file";
    EXPECT_EQ(files.open_read("MISSING"), -1);
}

TEST(DosFiles, HandlesRunOut) {
    TestMachine t;
    t.add_file("A", "");
    std::vector<int16_t> handles;
    for (int16_t h; (h = t.machine.files.open_read("A")) >= 0;) handles.push_back(h);
    EXPECT_EQ(handles.size(), 16u);
    t.machine.files.close(handles[3]);
    EXPECT_EQ(t.machine.files.open_read("A"), handles[3]);
}

TEST(DosFiles, MemoryFilesOpenByTheirPathAndReadApartFromEachOther) {
    TestMachine t;
    t.add_file("F.JPG", "on the disk");
    machine::DosFiles& files = t.machine.files;
    files.add_memory_file("F.JPG", "in memory");
    int16_t first = files.open_read("F.JPG");
    int16_t second = files.open_read("F.JPG");
    ASSERT_GE(first, 5);
    ASSERT_GE(second, 5);
    EXPECT_NE(first, second);
    uint8_t buffer[64];
    EXPECT_EQ(files.read(first, buffer, 3), 3);
    EXPECT_EQ(files.read(second, buffer, 64), 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 9), "in memory");
    EXPECT_EQ(files.read(first, buffer, 64), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "memory");
    EXPECT_EQ(files.read(first, buffer, 64), 0);
    files.close(first);
    files.close(second);
    EXPECT_EQ(files.open_count(), 0);
    EXPECT_EQ(files.read(first, buffer, 1), -1);
    EXPECT_EQ(files.open_read("f.jpg"), -1) << "only the exact path, and the disk has no f.jpg";

    platform::FindRecord record;
    ASSERT_TRUE(files.find_first("*.JPG", 0, record));
    EXPECT_FALSE(files.find_next(record)) << "the search sees the disk's file alone";
}

// Sparse: the sizes cost no disk.
TEST(DosFiles, AFileOf4GiBOrMoreDoesNotOpen) {
    TestMachine t;
    struct Case {
        const char* name;
        uintmax_t size;
        bool opens;
    };
    const Case cases[] = {
        {"LAST.JPG", machine::DosFiles::MOST_FILE_BYTES, true},
        {"FOUR.JPG", machine::DosFiles::MOST_FILE_BYTES + 1, false},
        {"TERA.JPG", uintmax_t{1} << 40, false},
    };
    for (const Case& c : cases) {
        t.add_file(c.name, "");
        std::filesystem::resize_file(t.directory + "/" + c.name, c.size);
        const int16_t handle = t.machine.files.open_read(c.name);
        EXPECT_EQ(handle >= 0, c.opens) << c.name;
        t.machine.files.close(handle);
    }
    EXPECT_EQ(t.machine.files.open_count(), 0);
}

// A file that reports no size and reads on for hundreds of GiB ends where MS-DOS's file
// position would overflow.
TEST(DosFiles, NoMoreThan4GiBLessOneByteIsReadOfAnyFile) {
    const char* endless = "/proc/self/pagemap";
    if (::access(endless, R_OK) != 0) GTEST_SKIP() << "no " << endless;
    TestMachine t;
    std::filesystem::create_symlink(endless, t.directory + "/MAP.JPG");
    const int16_t handle = t.machine.files.open_read("MAP.JPG");
    ASSERT_GE(handle, 0);
    static uint8_t buffer[16384];
    uint64_t total = 0;
    int16_t got;
    while ((got = t.machine.files.read(handle, buffer, sizeof buffer)) > 0) total += static_cast<uint64_t>(got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(total, machine::DosFiles::MOST_FILE_BYTES);
    EXPECT_EQ(t.machine.files.read(handle, buffer, sizeof buffer), 0);
    t.machine.files.close(handle);
}

}  // namespace
