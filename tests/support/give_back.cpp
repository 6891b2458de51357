#include "support/give_back.h"

namespace test_support {
namespace {

constexpr uint16_t FIRST_SPECIAL_KEY = 0x15;

}  // namespace

KeyAssignments key_assignments(const machine::Keyboard& keyboard) {
    KeyAssignments all{};
    for (size_t i = 0; i < all.size(); ++i)
        keyboard.get_assignment(static_cast<uint16_t>(FIRST_SPECIAL_KEY + i), all[i].data());
    return all;
}

KeyAssignments give_user_assignments(machine::Keyboard& keyboard) {
    KeyAssignments users{};
    for (size_t i = 0; i < users.size(); ++i) {
        users[i] = {'F', static_cast<uint8_t>('1' + i), '\r', 0, 0, 0};
        keyboard.set_assignment(static_cast<uint16_t>(FIRST_SPECIAL_KEY + i), users[i].data());
    }
    return users;
}

std::string left_held(const machine::Machine& machine, const KeyAssignments& users) {
    std::string held;
    if (key_assignments(machine.keyboard) != users) held += "the user's key assignments were not given back\n";
    if (!machine.display.text_on) held += "the text display was left off\n";
    if (machine.ems.open_handles() != 0 || machine.ems.allocated_pages() != 0) held += "EMS pages were left allocated\n";
    return held;
}

}  // namespace test_support
