#include "support/odd_scans.h"

#include "support/marker_builder.h"

namespace test_support {
namespace {

MarkerBuilder& with_tables(MarkerBuilder& file) { return file.dqt(0).dht(0, 0).dht(1, 0); }

}  // namespace

std::string scan_naming_no_component() {
    MarkerBuilder file;
    with_tables(file.soi())
        .sof(0xC0, 8, 16, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 2, 1, 0}})
        .sos({{3, 0, 0}, {1, 0, 0}, {2, 0, 0}})
        .raw(std::string(1, '\0'))  // one MCU: four blocks
        .eoi();
    file.soi().sof(0xC0, 8, 24, {{1, 1, 1, 0}}).sos({}).raw(std::string(1, '\0')).eoi();
    return file.bytes();
}

std::string scan_naming_a_component_twice() {
    MarkerBuilder file;
    with_tables(file.soi())
        .sof(0xC0, 32, 48, {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}})
        .sos({{2, 0, 0}, {3, 0, 0}, {2, 0, 0}})
        .raw(std::string(5, '\0'))  // six MCUs of three blocks: 36 bits
        .eoi();
    return file.bytes();
}

}  // namespace test_support
