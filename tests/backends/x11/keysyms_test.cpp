// The keysym numbers the input tables name by hand are the X11 headers' numbers.
#include "runtime/input/keysyms.h"

#include <gtest/gtest.h>

#define XK_TECHNICAL
#define XK_SPECIAL
#include <X11/keysym.h>

namespace {

// Each constant that the input tables spell out by hand is compared with X11's own macro. The
// technical and special rows, such as topintegral and checkerboard, compile only because
// XK_TECHNICAL and XK_SPECIAL are defined before keysym.h is included. A hand-written value that
// is left out of the table goes unchecked.
TEST(keysyms, are_the_numbers_x11_gives_them) {
    // The runtime's names shown here are all lower case, so X11's capitals are spelled out, as
    // keysym_c_h_upper for C_H and keysym_greek_capital_gamma for Greek_GAMMA. The name column
    // keeps X11's spelling so a failure names the key as the headers do.
    struct keysym_name {
        const char* name;
        uint32_t ours;
        uint32_t x11;
    };
    // The rows sample each group rather than listing it whole. Space and asciitilde bound
    // printable ASCII, and nobreakspace and ydiaeresis bound the upper half of Latin-1. F1 with
    // F10 to F12, and KP_0 with KP_9, cover the numbered runs, so a run shifted by one shows up at
    // its ends.
    const keysym_name keysyms[] = {
        {"space", keysym_space, XK_space},
        {"asciitilde", keysym_asciitilde, XK_asciitilde},
        {"nobreakspace", keysym_nobreakspace, XK_nobreakspace},
        {"ydiaeresis", keysym_ydiaeresis, XK_ydiaeresis},
        {"BackSpace", keysym_backspace, XK_BackSpace},
        {"Tab", keysym_tab, XK_Tab},
        {"ISO_Left_Tab", keysym_iso_left_tab, XK_ISO_Left_Tab},
        {"Return", keysym_return, XK_Return},
        {"Escape", keysym_escape, XK_Escape},
        {"Pause", keysym_pause, XK_Pause},
        {"Scroll_Lock", keysym_scroll_lock, XK_Scroll_Lock},
        {"Break", keysym_break, XK_Break},
        {"Home", keysym_home, XK_Home},
        {"Left", keysym_left, XK_Left},
        {"Up", keysym_up, XK_Up},
        {"Right", keysym_right, XK_Right},
        {"Down", keysym_down, XK_Down},
        {"Prior", keysym_prior, XK_Prior},
        {"Next", keysym_next, XK_Next},
        {"End", keysym_end, XK_End},
        {"Insert", keysym_insert, XK_Insert},
        {"Delete", keysym_delete, XK_Delete},
        {"F1", keysym_f1, XK_F1},
        {"F10", keysym_f10, XK_F10},
        {"F11", keysym_f11, XK_F11},
        {"F12", keysym_f12, XK_F12},
        {"Shift_L", keysym_shift_l, XK_Shift_L},
        {"Shift_R", keysym_shift_r, XK_Shift_R},
        {"Control_L", keysym_control_l, XK_Control_L},
        {"Control_R", keysym_control_r, XK_Control_R},
        {"Meta_L", keysym_meta_l, XK_Meta_L},
        {"Meta_R", keysym_meta_r, XK_Meta_R},
        {"Alt_L", keysym_alt_l, XK_Alt_L},
        {"Alt_R", keysym_alt_r, XK_Alt_R},
        {"KP_Enter", keysym_kp_enter, XK_KP_Enter},
        {"KP_Home", keysym_kp_home, XK_KP_Home},
        {"KP_Left", keysym_kp_left, XK_KP_Left},
        {"KP_Up", keysym_kp_up, XK_KP_Up},
        {"KP_Right", keysym_kp_right, XK_KP_Right},
        {"KP_Down", keysym_kp_down, XK_KP_Down},
        {"KP_Prior", keysym_kp_prior, XK_KP_Prior},
        {"KP_Next", keysym_kp_next, XK_KP_Next},
        {"KP_End", keysym_kp_end, XK_KP_End},
        {"KP_Begin", keysym_kp_begin, XK_KP_Begin},
        {"KP_Insert", keysym_kp_insert, XK_KP_Insert},
        {"KP_Delete", keysym_kp_delete, XK_KP_Delete},
        {"KP_Multiply", keysym_kp_multiply, XK_KP_Multiply},
        {"KP_Add", keysym_kp_add, XK_KP_Add},
        {"KP_Separator", keysym_kp_separator, XK_KP_Separator},
        {"KP_Subtract", keysym_kp_subtract, XK_KP_Subtract},
        {"KP_Decimal", keysym_kp_decimal, XK_KP_Decimal},
        {"KP_Divide", keysym_kp_divide, XK_KP_Divide},
        {"KP_0", keysym_kp_0, XK_KP_0},
        {"KP_9", keysym_kp_9, XK_KP_9},
        {"dead_grave", keysym_dead_grave, XK_dead_grave},
        {"dead_longsolidusoverlay", keysym_dead_longsolidusoverlay, XK_dead_longsolidusoverlay},
        {"ch", keysym_ch, XK_ch},
        {"C_H", keysym_c_h_upper, XK_C_H},
        {"Greek_GAMMA", keysym_greek_capital_gamma, XK_Greek_GAMMA},
        {"Greek_THETA", keysym_greek_capital_theta, XK_Greek_THETA},
        {"Greek_SIGMA", keysym_greek_capital_sigma, XK_Greek_SIGMA},
        {"Greek_PHI", keysym_greek_capital_phi, XK_Greek_PHI},
        {"Greek_OMEGA", keysym_greek_capital_omega, XK_Greek_OMEGA},
        {"Greek_alpha", keysym_greek_alpha, XK_Greek_alpha},
        {"Greek_delta", keysym_greek_delta, XK_Greek_delta},
        {"Greek_epsilon", keysym_greek_epsilon, XK_Greek_epsilon},
        {"Greek_pi", keysym_greek_pi, XK_Greek_pi},
        {"Greek_sigma", keysym_greek_sigma, XK_Greek_sigma},
        {"Greek_tau", keysym_greek_tau, XK_Greek_tau},
        {"Greek_phi", keysym_greek_phi, XK_Greek_phi},
        {"topleftradical", keysym_topleftradical, XK_topleftradical},
        {"horizconnector", keysym_horizconnector, XK_horizconnector},
        {"topintegral", keysym_topintegral, XK_topintegral},
        {"botintegral", keysym_botintegral, XK_botintegral},
        {"vertconnector", keysym_vertconnector, XK_vertconnector},
        {"lessthanequal", keysym_lessthanequal, XK_lessthanequal},
        {"greaterthanequal", keysym_greaterthanequal, XK_greaterthanequal},
        {"infinity", keysym_infinity, XK_infinity},
        {"identical", keysym_identical, XK_identical},
        {"radical", keysym_radical, XK_radical},
        {"intersection", keysym_intersection, XK_intersection},
        {"function", keysym_function, XK_function},
        {"checkerboard", keysym_checkerboard, XK_checkerboard},
        {"lowrightcorner", keysym_lowrightcorner, XK_lowrightcorner},
        {"uprightcorner", keysym_uprightcorner, XK_uprightcorner},
        {"upleftcorner", keysym_upleftcorner, XK_upleftcorner},
        {"lowleftcorner", keysym_lowleftcorner, XK_lowleftcorner},
        {"crossinglines", keysym_crossinglines, XK_crossinglines},
        {"horizlinescan5", keysym_horizlinescan5, XK_horizlinescan5},
        {"leftt", keysym_leftt, XK_leftt},
        {"rightt", keysym_rightt, XK_rightt},
        {"bott", keysym_bott, XK_bott},
        {"topt", keysym_topt, XK_topt},
        {"vertbar", keysym_vertbar, XK_vertbar},
    };
    // EXPECT rather than ASSERT, so one run reports every mismatch, each tagged with its X11 name.
    for (const keysym_name& k : keysyms)
        EXPECT_EQ(k.ours, k.x11) << k.name;
}

} // namespace
