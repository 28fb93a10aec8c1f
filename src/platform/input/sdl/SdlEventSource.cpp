/*
 * Turns SDL's event queue into the engine's own input events. poll drains the queue and hands each
 * SDL event to translate, which appends nothing, one event or several. Between events the object
 * remembers the fingers that are down, the mouse buttons held, the last mouse position and the
 * screen size, so that lifts can be matched to presses and everything held can be released when
 * focus goes. All positions leave here in drawable pixels: mouse positions are scaled up from
 * window points, finger positions from fractions of the window.
 */
#include "platform/input/sdl/SdlEventSource.h"

#include "platform/sdl/SdlLibrary.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform::input {
namespace {

// The ranges rely on both enums listing these keys in the same unbroken order, so inserting a Key
// inside such a run would shift the mapping. SDL_SCANCODE_5 is 4 past SDL_SCANCODE_1 and so
// becomes Digit1 + 4, which is Digit5.
Key keyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
  switch (code) {
    // SDL places 0 after 9, while Key places it before 1, so both zeros stay out of the ranges
    // above.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_KP_0: return Key::Keypad0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
    case SDL_SCANCODE_GRAVE: return Key::Grave;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
    case SDL_SCANCODE_PRINTSCREEN: return Key::PrintScreen;
    case SDL_SCANCODE_PAUSE: return Key::Pause;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
    case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
    default: return Key::Unknown;
  }
}

// A button without a counterpart gives None, which translate drops.
MouseButton mouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Back;
    case SDL_BUTTON_X2: return MouseButton::Forward;
    default: return MouseButton::None;
  }
}

// Constructing the alternative in place keeps g++ 12 from a false "may be used uninitialized"
// about the variant's string member.
template <typename T>
void emit(std::vector<Event>& out, T event) {
  out.emplace_back(std::in_place_type<T>, std::move(event));
}

// Left is 1 and gives the mask 2, Right is 2 and gives 4. Bit 0 would belong to None and stays
// unused, as None is dropped before it gets here.
std::uint32_t buttonBit(MouseButton button) { return 1u << static_cast<unsigned>(button); }

// Window points to drawable pixels (they differ on high-density screens), or 1 when the
// window is unknown.
glm::vec2 pixelsPerPoint(Uint32 windowId) {
  SDL_Window* window = sdl::api().GetWindowFromID(windowId);
  if (!window) return {1, 1};
  int w = 0, h = 0, pw = 0, ph = 0;
  sdl::api().GetWindowSize(window, &w, &h);
  sdl::api().GetWindowSizeInPixels(window, &pw, &ph);
  // A size of zero would divide by zero below or scale every position to nothing. A window of
  // 800x600 points with 1600x1200 pixels gives (2, 2).
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {1, 1};
  return {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
}

#ifdef __EMSCRIPTEN__
// SDL's backend hears a touchcancel on the canvas and reports it as the finger lifted. The
// page notes the cancelled touches first (a capture listener on the window runs before
// SDL's on the canvas), and each lift SDL reports is checked against the note; a new touch
// with a noted identifier clears it.
EM_JS(void, commando_watch_touch_cancels, (), {
  if (Module.commandoCancelledTouches) return;
  const cancelled = Module.commandoCancelledTouches = new Set();
  const options = { capture: true, passive: true };
  addEventListener('touchcancel', function (e) {
    // changedTouches lists just the touches this event is about, so other fingers still on the
    // screen are not marked.
    for (let i = 0; i < e.changedTouches.length; ++i) cancelled.add(e.changedTouches[i].identifier);
  }, options);
  addEventListener('touchstart', function (e) {
    for (let i = 0; i < e.changedTouches.length; ++i) cancelled.delete(e.changedTouches[i].identifier);
  }, options);
});
// Set.delete tells whether the entry was there and removes it, so asking uses up the note: a
// second question about the same finger gets 0. The id comes as a double because that is what a
// JavaScript number is.
EM_JS(int, commando_touch_was_cancelled, (double finger), {
  const cancelled = Module.commandoCancelledTouches;
  return cancelled && cancelled.delete(finger) ? 1 : 0;
});
#endif

}  // namespace

SdlEventSource::SdlEventSource() {
  // If this throws, the destructor does not run, so a failed start is not followed by a
  // QuitSubSystem.
  if (sdl::api().InitSubSystem(SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL events: ") + sdl::api().GetError());
#ifdef __EMSCRIPTEN__
  // The page has to be listening before a touch is cancelled, or the lift would read as an
  // ordinary one. A second call on the same page returns early and adds no listeners.
  commando_watch_touch_cancels();
  cancelledLift_ = [](std::int64_t, std::int64_t finger) {
    return commando_touch_was_cancelled(static_cast<double>(finger)) != 0;
  };
#endif
}

// SDL counts the starts of each subsystem, so this gives back only the start made by the
// constructor.
SdlEventSource::~SdlEventSource() { sdl::api().QuitSubSystem(SDL_INIT_EVENTS); }

// Events are added to the end of out; what it already holds is left alone.
void SdlEventSource::poll(std::vector<Event>& out) {
  SDL_Event event;
  while (sdl::api().PollEvent(&event)) translate(event, out);
}

// Gives the smallest id no finger is using: with fingers 1, 2 and 3 down and 2 lifted, the next
// finger becomes 2.
int SdlEventSource::freePointerId() const {
  for (int id = 1;; ++id)
    if (std::none_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.pointer == id; }))
      return id;
}

// Ends every press at its last known position. Emptying the records matters as much as the events:
// when SDL later reports the real lift, translate finds no finger or held button for it and drops
// it, so no pointer goes up twice.
void SdlEventSource::releaseAllPointers(std::vector<Event>& out) {
  for (const Touch& t : touches_)
    emit(out, PointerEvent{PointerPhase::Up, t.pointer, t.position, {0, 0}, MouseButton::None});
  touches_.clear();
  for (auto b :
       {MouseButton::Left, MouseButton::Right, MouseButton::Middle, MouseButton::Back, MouseButton::Forward})
    if (mouseButtonsHeld_ & buttonBit(b))
      emit(out, PointerEvent{PointerPhase::Up, PointerEvent::mouse, mousePosition_, {0, 0}, b});
  mouseButtonsHeld_ = 0;
}

void SdlEventSource::translate(const SDL_Event& e, std::vector<Event>& out) {
  switch (e.type) {
    case SDL_QUIT: emit(out, QuitEvent{}); break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = keyFromScancode(e.key.keysym.scancode);
      // Repeats are passed on with their flag set, leaving it to the receiver to ignore them.
      if (key != Key::Unknown) emit(out, KeyEvent{key, e.type == SDL_KEYDOWN, e.key.repeat != 0});
      break;
    }
    case SDL_TEXTINPUT: emit(out, TextEvent{e.text.text}); break;

    case SDL_MOUSEMOTION: {
      // SDL also reports touches as a made-up mouse with this id. They arrive as finger events
      // too, so without this test one touch would act as two pointers.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 scale = pixelsPerPoint(e.motion.windowID);
      const glm::vec2 position = glm::vec2(e.motion.x, e.motion.y) * scale;
      emit(out, PointerEvent{PointerPhase::Move, PointerEvent::mouse, position,
                             glm::vec2(e.motion.xrel, e.motion.yrel) * scale, MouseButton::None});
      mousePosition_ = position;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const MouseButton button = mouseButton(e.button.button);
      if (button == MouseButton::None) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // An up for a button we never saw go down (pressed before focus came) means nothing.
      if (!down && !(mouseButtonsHeld_ & buttonBit(button))) break;
      // With Left held the mask is 2; pressing Right makes it 6, and letting go of Left leaves 4.
      mouseButtonsHeld_ =
          down ? mouseButtonsHeld_ | buttonBit(button) : mouseButtonsHeld_ & ~buttonBit(button);
      // Stored before the event is built from it, and used again as the place of wheel events and
      // of forced releases.
      mousePosition_ = glm::vec2(e.button.x, e.button.y) * pixelsPerPoint(e.button.windowID);
      emit(out, PointerEvent{down ? PointerPhase::Down : PointerPhase::Up,
                             PointerEvent::mouse,
                             mousePosition_,
                             {0, 0},
                             button});
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      glm::vec2 delta{e.wheel.preciseX, e.wheel.preciseY};
      // A flipped wheel reports its values with the opposite sign, so negating them keeps positive
      // y meaning away from the user.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      emit(out, WheelEvent{delta, mousePosition_});
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      // The size from the last resize event serves when the finger's window is not found or
      // reports no size.
      glm::vec2 size = screenSize_;
      if (SDL_Window* window = sdl::api().GetWindowFromID(f.windowID)) {
        int pw = 0, ph = 0;
        sdl::api().GetWindowSizeInPixels(window, &pw, &ph);
        if (pw > 0 && ph > 0) size = {pw, ph};
      }
      // SDL gives finger positions as fractions of the window: (0.25, 0.5) on 1600x1200 pixels is
      // (400, 600).
      const glm::vec2 position = glm::vec2(f.x, f.y) * size;
      // A finger is known by device and finger id together, as two devices may use the same finger
      // id. A move or lift that matches no record is ignored.
      auto touch = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
        return t.device == f.touchId && t.finger == f.fingerId;
      });
      if (e.type == SDL_FINGERDOWN) {
        if (touch != touches_.end()) break;  // already down: SDL repeated itself
        // freePointerId runs before the new record is in the list, so it sees only the other
        // fingers.
        touches_.push_back({f.touchId, f.fingerId, freePointerId(), position});
        emit(out,
             PointerEvent{PointerPhase::Down, touches_.back().pointer, position, {0, 0}, MouseButton::None});
      } else if (touch != touches_.end()) {
        const glm::vec2 delta = position - touch->position;
        touch->position = position;
        // Copied because the erase below makes touch invalid.
        const int pointer = touch->pointer;
        PointerPhase phase = PointerPhase::Move;
        if (e.type == SDL_FINGERUP) {
          touches_.erase(touch);
          // Asked only on a lift, since asking uses up the page's note. With no cancelledLift_
          // set, each lift is an Up.
          phase = cancelledLift_ && cancelledLift_(f.touchId, f.fingerId) ? PointerPhase::Cancel : PointerPhase::Up;
        }
        emit(out, PointerEvent{phase, pointer, position, phase == PointerPhase::Move ? delta : glm::vec2(0),
                               MouseButton::None});
      }
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          const glm::vec2 scale = pixelsPerPoint(e.window.windowID);
          // The conversion to integers cuts off the fraction, and the scaling can land just under
          // a whole number: 1200.9999 would become 1200, but with 0.5 added it becomes 1201.
          screenSize_ = glm::ivec2(glm::vec2(e.window.data1, e.window.data2) * scale + 0.5f);
          emit(out, ResizeEvent{screenSize_});
          break;
        }
        // Minimised or hidden is away as much as another window taking the keyboard: a
        // window manager may not move the focus for it, and without one nothing does.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          // The releases go out before the loss of focus, as FocusEvent promises. Minimising can
          // bring more than one of these events; the later ones find nothing held and add only
          // another FocusEvent.
          releaseAllPointers(out);
          emit(out, FocusEvent{false});
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: emit(out, FocusEvent{true}); break;
        default: break;
      }
      break;
    // Mobile systems report leaving the foreground this way, so held pointers are let go here as
    // well.
    case SDL_APP_DIDENTERBACKGROUND:
      releaseAllPointers(out);
      emit(out, FocusEvent{false});
      break;
    case SDL_APP_DIDENTERFOREGROUND: emit(out, FocusEvent{true}); break;
    default: break;
  }
}

}  // namespace platform::input
