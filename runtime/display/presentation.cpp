// Full-screen cycle, the window words and the geometry of placing a frame in the window.
#include "runtime/display/presentation.h"

#include "runtime/base/numeric.h"
#include "runtime/display/frames.h"

#include <cstdlib>
#include <cstring>
#include <utility>

presentation_state presentation;

void full_screen_cycle() {
    int32_t m = presentation.full_screen_request != -1 ? presentation.full_screen_request
                                                       : presentation.full_screen_mode;
    int32_t s = presentation.full_screen_smooth;
    if (m == 2 && s == 1) {
        m = 0;
    } else if (s == 0 && m != 0) {
        s = 1;
    } else {
        m += 1;
        s = 0;
    }
    presentation.full_screen_smooth = s;
    if (m != presentation.full_screen_mode) presentation.full_screen_request = m;
    // Smoothing alone changes no mode: the picture is drawn again all the same.
    presentation.redraw_needed = 1;
    frames.frame_rebuild_request.store(1, std::memory_order_release);
}

destination_rectangle compute_destination_rectangle(int32_t fw, int32_t fh, int32_t w, int32_t h) {
    destination_rectangle d{0, 0, fw - 1, fh - 1, fw, fh, 1.0f, 1.0f, 0, 0};
    int32_t stretch = 0;
    int32_t keep_aspect = 0;
    if (presentation.full_screen_mode > 0) {
        stretch = 1;
        keep_aspect = presentation.full_screen_mode == 2 ? 1 : 0;
        d.smooth = presentation.full_screen_smooth;
    }
    // An empty frame or window (a window being minimised) has nothing to scale.
    if ((fw == w && fh == h) || fw <= 0 || fh <= 0 || w <= 0 || h <= 0) {
        d.smooth = 0;
        return d;
    }
    // The aspects are kept in single precision; the arithmetic on them is extended, as
    // everywhere in this runtime (1280 / (4/3 in single) must stay below 960).
    const float window_aspect = static_cast<float>(w) / static_cast<float>(h);
    const float frame_aspect = static_cast<float>(fw) / static_cast<float>(fh);
    if (stretch == 0) {
        // The frame at its own size in the top-left corner.
    } else if (keep_aspect == 0 || window_aspect == frame_aspect) {
        d.x2 = w - 1;
        d.y2 = h - 1;
    } else if (window_aspect > frame_aspect) {
        const auto wide =
            static_cast<int32_t>(truncate_to_integer(static_cast<extended>(h) * frame_aspect));
        d.x1 = w / 2 - wide / 2;
        d.x2 = d.x1 + wide - 1;
        d.y2 = h - 1;
        d.bar_kind = 1;
    } else {
        const auto high =
            static_cast<int32_t>(truncate_to_integer(static_cast<extended>(w) / frame_aspect));
        d.y1 = h / 2 - high / 2;
        d.y2 = d.y1 + high - 1;
        d.x2 = w - 1;
        d.bar_kind = 2;
    }
    d.width = d.x2 - d.x1 + 1;
    d.height = d.y2 - d.y1 + 1;
    d.scale_x = static_cast<float>(d.width) / static_cast<float>(fw);
    d.scale_y = static_cast<float>(d.height) / static_cast<float>(fh);
    return d;
}

namespace {

// One axis of the frame-to-window mapping: start and length in window pixels.
std::pair<int32_t, int32_t> map_span(int32_t a, int32_t b, float scale, int32_t offset) {
    const auto start =
        static_cast<int32_t>(round_to_integer(static_cast<extended>(a) * scale)) + offset;
    const auto length = static_cast<int32_t>(
        truncate_to_integer(static_cast<extended>(std::abs(b - a) + 1) * scale + 0.99f));
    return {start, length};
}

} // namespace

pixel_rectangle map_frame_rectangle(const destination_rectangle& d, pixel_rectangle r) {
    const auto [x, w] = map_span(r.x1, r.x2, d.scale_x, d.x1);
    const auto [y, h] = map_span(r.y1, r.y2, d.scale_y, d.y1);
    return {x, y, x + w - 1, y + h - 1};
}

int32_t bar_rectangles(const destination_rectangle& d, int32_t fw, int32_t fh, int32_t w, int32_t h,
                       pixel_rectangle bars[2]) {
    if (d.bar_kind == 1) {
        const extended sx = d.scale_x;
        const auto left = static_cast<int32_t>(truncate_to_integer(-d.x1 / sx - 1));
        const auto right = static_cast<int32_t>(truncate_to_integer((w - d.x1 - 1) / sx + 1));
        bars[0] = {left, 0, -1, fh - 1};
        bars[1] = {fw, 0, right, fh - 1};
        return 2;
    }
    if (d.bar_kind == 2) {
        const extended sy = d.scale_y;
        const auto top = static_cast<int32_t>(truncate_to_integer(-d.y1 / sy - 1));
        const auto bottom = static_cast<int32_t>(truncate_to_integer((h - d.y1 - 1) / sy + 1));
        bars[0] = {0, top, fw - 1, -1};
        bars[1] = {0, fh, fw - 1, bottom};
        return 2;
    }
    return 0;
}

namespace {

bool frame_size_asked(const presentation_state& p, int32_t fw, int32_t fh) {
    return p.asked_window_width == p.window_width && p.asked_window_height == p.window_height &&
           p.asked_frame_width == fw && p.asked_frame_height == fh;
}

// Once the window has had the frame's size, the sizes asked for before are settled: a new
// difference (the window maximised or dragged again) is a new request.
void forget_asked_when_settled(presentation_state& p, int32_t fw, int32_t fh) {
    if (p.window_width != fw || p.window_height != fh) return;
    p.asked_window_width = -1;
    p.asked_window_height = -1;
    p.asked_frame_width = -1;
    p.asked_frame_height = -1;
}

void ask_frame_size(presentation_state& p, int32_t fw, int32_t fh, int64_t now_ms) {
    p.window_resize_pending = 1;
    p.resize_requested_ms = now_ms;
    p.asked_window_width = p.window_width;
    p.asked_window_height = p.window_height;
    p.asked_frame_width = fw;
    p.asked_frame_height = fh;
}

} // namespace

window_plan plan_window(int32_t fw, int32_t fh, int64_t now_ms) {
    window_plan plan{0, 0};
    presentation_state& p = presentation;
    if (p.window_resize_pending != 0 && now_ms - p.resize_requested_ms >= resize_answer_limit_ms)
        p.window_resize_pending = 0;
    // A window size chosen by the user is answered with a request for the frame size: one
    // request, then its answer is awaited; a size the window manager kept is not asked
    // for again until the window or the frame changes.
    forget_asked_when_settled(p, fw, fh);
    if (presentation.full_screen_mode == 0 && presentation.full_screen_request == -1 &&
        (p.window_width != fw || p.window_height != fh) && p.window_resize_pending == 0 &&
        !frame_size_asked(p, fw, fh)) {
        plan.reshape = 1;
        ask_frame_size(p, fw, fh, now_ms);
    }
    if (p.window_resize_pending == 0 && presentation.full_screen_request != -1) {
        if (presentation.full_screen_request == 0) {
            if (presentation.full_screen_mode != 0) {
                plan.reshape = 1;
                ask_frame_size(p, fw, fh, now_ms);
            }
            presentation.full_screen_mode = 0;
        } else {
            if (presentation.full_screen_mode == 0) plan.full_screen = 1;
            presentation.full_screen_mode = presentation.full_screen_request;
        }
        presentation.full_screen_request = -1;
    }
    return plan;
}

void note_reshape(int32_t w, int32_t h) {
    presentation_state& p = presentation;
    p.window_width = w;
    p.window_height = h;
    p.window_resize_pending = 0;
    p.redraw_needed = 1;
    // Between two presentations the window may reach the frame's size and leave it again.
    forget_asked_when_settled(p, p.asked_frame_width, p.asked_frame_height);
}

void note_resize_answered() { presentation.window_resize_pending = 0; }

namespace {

// Takes the newest finished frame, or while paused keeps the one the window shows, and
// decides whether to draw; drawing clears redraw_needed.
presentation_choice choose_presentation(bool paused) {
    bool is_new = false;
    // While paused the window keeps its last picture: newer frames wait in the store (the
    // builder still has two slots of its own), and the first presentation after the pause
    // takes them even when no frame follows.
    const int32_t slot = paused ? frame_shown_slot() : frame_take_newest(&is_new);
    presentation_choice choice{slot, is_new ? 1 : 0, 0};
    if (slot < 0) return choice;
    presentation_state& p = presentation;
    if (is_new || p.redraw_needed != 0 || p.full_screen_request != -1) {
        choice.draw = 1;
        p.redraw_needed = 0;
    }
    return choice;
}

} // namespace

presentation_plan plan_presentation(bool paused, bool exposed, bool resize_answered,
                                    int64_t now_ms) {
    // An uncovered part of the window has lost its picture.
    if (exposed) presentation.redraw_needed = 1;
    presentation_plan plan{};
    plan.choice = choose_presentation(paused);
    if (plan.choice.draw == 0) return plan;
    presentation_state& p = presentation;
    // The shown slot is never touched by the frame builder.
    const software_frame& frame = frames.frame_store[plan.choice.slot];
    const int32_t fw = frame.width, fh = frame.height;
    plan.pixels = frame.pixels;
    plan.frame_width = p.presented_width = fw;
    plan.frame_height = p.presented_height = fh;
    if (p.window_resize_pending != 0 && resize_answered) note_resize_answered();
    plan.window = plan_window(fw, fh, now_ms);
    plan.window_width = p.window_width;
    plan.window_height = p.window_height;
    plan.destination = compute_destination_rectangle(fw, fh, p.window_width, p.window_height);
    plan.bar_count =
        bar_rectangles(plan.destination, fw, fh, p.window_width, p.window_height, plan.bars);
    return plan;
}

namespace {

// Texture coordinates of a source span: just inside the outer texel edges.
std::pair<float, float> texture_span(int32_t a, int32_t b, int32_t size) {
    const auto n = static_cast<extended>(size);
    auto at = [n](int32_t v, float inset) {
        return static_cast<float>((static_cast<float>(v) + inset) / n);
    };
    if (a <= b) return {at(a, 0.01f), at(b, 0.99f)};
    return {at(a, 0.99f), at(b, 0.01f)};
}

} // namespace

textured_quad make_textured_quad(const destination_rectangle& d, pixel_rectangle dst,
                                 pixel_rectangle src, int32_t tw, int32_t th) {
    if (dst.x2 < dst.x1) {
        std::swap(dst.x1, dst.x2);
        std::swap(src.x1, src.x2);
    }
    if (dst.y2 < dst.y1) {
        std::swap(dst.y1, dst.y2);
        std::swap(src.y1, src.y2);
    }
    const pixel_rectangle m = map_frame_rectangle(d, dst);
    const auto [s1, s2] = texture_span(src.x1, src.x2, tw);
    const auto [t1, t2] = texture_span(src.y1, src.y2, th);
    const int32_t x1 = m.x1, y1 = m.y1, x2 = m.x2 + 1, y2 = m.y2 + 1;
    return textured_quad{{x1, y1, x2, y1, x1, y2, x1, y2, x2, y1, x2, y2},
                         {s1, t1, s2, t1, s1, t2, s1, t2, s2, t1, s2, t2}};
}

int32_t next_power_of_two(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

void pad_pixels(const uint32_t* source, int32_t w, int32_t h, uint32_t* target, int32_t tw,
                int32_t th) {
    const auto row_bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* row = target + static_cast<size_t>(y) * static_cast<size_t>(tw);
        std::memcpy(row, source + static_cast<size_t>(y) * static_cast<size_t>(w), row_bytes);
        if (tw != w) row[w] = row[w - 1];
    }
    if (th != h) {
        const size_t words = static_cast<size_t>(tw != w ? w + 1 : w);
        std::memcpy(target + static_cast<size_t>(h) * static_cast<size_t>(tw),
                    target + static_cast<size_t>(h - 1) * static_cast<size_t>(tw),
                    words * sizeof(uint32_t));
    }
}
