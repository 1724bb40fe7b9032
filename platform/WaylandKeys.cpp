// A wl_seat and wl_keyboard of the program's own, whose events go to the key repeat judge only.
// Deliberately not: a keymap (the key codes are enough), focus or modifiers.
#include "platform/WaylandKeys.h"

#include <wayland-client.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/KeyRepeat.h"

namespace {

// Set by WatchWaylandKeys before any listener is attached, since the callbacks flush their
// requests through it.
wl_display* connection = nullptr;

void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    // The descriptor that comes with a keymap belongs to the receiver, so leaving it open would
    // leak one per keymap event.
    close(fd);
}
void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key, std::uint32_t state)
{
    // Qt names keys by their XKB code: the evdev code plus 8.
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        WaylandKeyRepeats().Pressed(key + 8, time);
    else
        WaylandKeyRepeats().Released(key + 8, time);
}
void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t rate, std::int32_t delay)
{
    WaylandKeyRepeats().RepeatInfo(rate, delay);
}
// Entries follow the protocol's event order; the version cap in Global keeps events without a slot
// here from arriving.
const wl_keyboard_listener keyboardListener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    auto** keyboard = static_cast<wl_keyboard**>(data);
    // Capabilities can be announced again for the same seat; a filled slot stops a second
    // keyboard, which would report every press twice.
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !*keyboard) {
        *keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(*keyboard, &keyboardListener, nullptr);
        wl_display_flush(connection);
    }
}
void Name(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener = {Capabilities, Name};

void Global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, wl_seat_interface.name) != 0 || version < 4)
        return;  // before version 4 no repeat information, and Qt's defaults hold
    // Binds at most version 5: a compositor offering 9 is bound at 5, one offering 4 at 4.
    auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    // Each seat gets its own slot, null until Capabilities fills it, so two seats can each have a
    // keyboard.
    wl_seat_add_listener(seat, &seatListener, new wl_keyboard*(nullptr));
    wl_display_flush(connection);
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener = {Global, GlobalRemove};

}  // namespace

void WatchWaylandKeys(wl_display* display, wl_event_queue* queue)
{
    connection = display;
    // The wrapper puts the registry on the queue from its creation, while the display's own queue
    // stays unchanged. Seats and keyboards inherit the queue from the object that creates them.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapper)
        return;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_flush(display);
}
