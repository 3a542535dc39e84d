// The SDL2 window backend: a plain software framebuffer, stretched to 4:3.
#include "host/window.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/cp437.h"
#include "host/host.h"
#include "host/input.h"
#include "host/keys.h"
#include "host/machine_state.h"
#include "host/recorder.h"
#include "host/sdl/x11_errors.h"
#include "host/user_folders.h"
#include "host/video.h"

namespace host::window {
namespace {

SDL_Window* sdlWindow = nullptr;
bool stretch = false;   // fullscreen fills the screen instead of a whole scale
int windowedScale = 1;  // the whole scale of the window's size out of fullscreen
// The scale the window opened at, and the one asked for, which was lowered to fit.
int openedScale = 1, askedScale = 1;
// The presented picture: its colour indices (the machine's copy, read in place) and
// its colours. The window surface is written from it directly, at any scale.
const std::uint8_t* pictureIndices = nullptr;
std::array<Rgb, 16> colours{};
// Whether the window surface holds the whole picture (since its size last changed):
// an exposure then only shows it again.
bool surfaceHoldsPicture = false;
bool videoReady = false, videoTried = false;
int lastHeight = 0;
SDL_Rect target{0, 0, kScreenWidth, kMaxScreenHeight};  // where the picture lands
double lastMappedX = 0, lastMappedY = 0;
// The text a keypad key also sends; its text input event is dropped.
char suppressedChar = 0;
// The key event just taken repeats a held key; its text is a repeat too.
bool keyRepeats = false;
// The mouse is held (relative mode): its motion comes whatever the pointer's position.
bool mouseHeld = false;
// The mouse was let go during a game (a focus loss, a pause): from then on the pointer's
// motion is not the hand steering, until the window takes the mouse again.
bool letGoInGame = false;
// A game that has not read the mouse's motion for this long steers without it.
constexpr double kMotionReadsStopMs = 500;
// Game controllers: open while plugged in; the left stick's place on each axis as a
// direction (-1, 0, 1), which gives a cursor key when it changes to one.
std::vector<SDL_GameController*> pads;
std::array<int, 2> stickAt{};
SDL_Joystick* virtualPad = nullptr;
constexpr int kStickPressed = 16000, kStickReleased = 8000;
// A keypad digit or point waits for its text: a digit typed means Num Lock is on (the
// host knows its lock state better than its events tell).
keys::Named pendingKeypad = keys::Named::None;

void FlushPendingKeypad() {
  if (pendingKeypad == keys::Named::None) return;
  // No digit came: the key acts as a cursor key.
  std::uint16_t word = keys::ForNamed(pendingKeypad, 0);
  pendingKeypad = keys::Named::None;
  if (word != 0) machine::PressKey(word);
}

void Press(std::uint16_t word) {
  if (keyRepeats)
    machine::PressRepeatedKey(word);
  else
    machine::PressKey(word);
}

void UpdateShiftFlags(Uint16 mod) {
  std::uint8_t bits = 0;
  if (mod & KMOD_RSHIFT) bits |= kRightShift;
  if (mod & KMOD_LSHIFT) bits |= kLeftShift;
  if (mod & KMOD_CTRL) bits |= kCtrl;
  if (mod & KMOD_ALT) bits |= kAlt;
  // Num Lock and Caps Lock follow the host's lock states; Scroll Lock and Insert are
  // toggled by their keys.
  if (mod & KMOD_NUM) bits |= kNumLock;
  if (mod & KMOD_CAPS) bits |= kCapsLock;
  machine::SetHeldKeyFlags(bits);
}

// The window's title tells for a few seconds what became of a screenshot.
constexpr const char* kTitle = "Kelvo";
constexpr Uint32 kTitleNoteMs = 4000;
Uint32 titleNoteUntil = 0;  // 0: the plain title shows

void NoteInTitle(const std::string& note) {
  SDL_SetWindowTitle(sdlWindow, (std::string(kTitle) + " - " + note).c_str());
  titleNoteUntil = std::max<Uint32>(SDL_GetTicks() + kTitleNoteMs, 1);
}

// The title's note goes once its time is over; the wait for events ends by then.
int TitleNoteMsLeft() {
  if (titleNoteUntil == 0) return -1;
  const Uint32 now = SDL_GetTicks();
  if (SDL_TICKS_PASSED(now, titleNoteUntil)) {
    titleNoteUntil = 0;
    SDL_SetWindowTitle(sdlWindow, kTitle);
    return -1;
  }
  return static_cast<int>(titleNoteUntil - now);
}

// F12: the shown picture into the player's pictures folder (the current folder without
// one), under a name no file has yet; the console and the title say where (the whole path)
// or why not.
void Screenshot() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // Without a pictures folder the current one, named whole so that the player finds it.
  std::string folder = machine::PicturesFolder();
  if (folder.empty()) {
    std::error_code error;
    folder = std::filesystem::current_path(error).string();
  }
  const std::string base = std::string("kelvo-") + stamp;
  std::string name = base + ".png";
  auto inFolder = [&](const std::string& file) {
    return folder.empty() ? file : folder + "/" + file;
  };
  for (int n = 2; SDL_RWops* existing = SDL_RWFromFile(inFolder(name).c_str(), "rb"); ++n) {
    SDL_RWclose(existing);
    name = base + "-" + std::to_string(n) + ".png";
  }
  const std::string path = inFolder(name);
  errno = 0;
  if (machine::WriteShot(path)) {
    std::fprintf(stderr, "kelvo: screenshot %s\n", path.c_str());
    NoteInTitle("screenshot " + path);
  } else {
    const std::string why = errno != 0 ? std::strerror(errno) : "the picture could not be written";
    std::fprintf(stderr, "kelvo: cannot write the screenshot %s: %s\n", path.c_str(), why.c_str());
    NoteInTitle("no screenshot: " + why);
  }
  // A replay of the recording writes the same picture under the same name.
  machine::RecordShot(name.substr(0, name.size() - 4));
}

// The window's icon, KELVO.PNG in the data folder (drawn from the pictures by the asset
// tool); without it, or when it cannot be read, the window manager shows its own.
void SetIcon() {
  const std::string path = cp437::ToUtf8(DataDirectory()) + "KELVO.PNG";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return;
  image.format = PNG_FORMAT_RGBA;
  constexpr png_uint_32 kLargest = 512;
  if (image.width == 0 || image.height == 0 || image.width > kLargest || image.height > kLargest) {
    png_image_free(&image);
    return;
  }
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  // A read that fails frees the image itself.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, 4 * w,
                                                             SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
  }
}

void PlaceTarget() {
  int w = 0, h = 0;
  SDL_GetWindowSize(sdlWindow, &w, &h);
  // Largest 4:3 rectangle in the window, centred; in fullscreen the largest whole scale
  // of 640 x 480 (pixels of one size, no column shown wider than the next).
  int tw = w, th = w * 3 / 4;
  if (th > h) {
    th = h;
    tw = h * 4 / 3;
  }
  const int whole = std::min(w / kScreenWidth, h / kMaxScreenHeight);
  if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) && !stretch && whole >= 1) {
    tw = whole * kScreenWidth;
    th = whole * kMaxScreenHeight;
  }
  target = {(w - tw) / 2, (h - th) / 2, std::max(tw, 1), std::max(th, 1)};
}

void MapToScreen(double wx, double wy, double& sx, double& sy) {
  int height = lastHeight > 0 ? lastHeight : machine::ShownHeight();
  sx = (wx - target.x) * kScreenWidth / target.w;
  sy = (wy - target.y) * height / target.h;
}

// Writes lines first..last of the picture into the surface's target rectangle, each
// pixel of the window taking the nearest pixel of the picture (a whole scale repeats
// every pixel and line), through the colours in the surface's format. The window's
// rows written.
SDL_Rect ScaleInto(SDL_Surface* surface, int first, int last) {
  const int bytes = surface->format->BytesPerPixel;
  std::array<Uint32, 16> pixel{};
  for (std::size_t i = 0; i < pixel.size(); ++i)
    pixel[i] = SDL_MapRGB(surface->format, colours[i].r, colours[i].g, colours[i].b);
  // The bytes of a pixel of fewer than four bytes are the value's low ones.
  const int skip = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 4 - bytes : 0;
  const int height = lastHeight;
  // Window rows [from, to) show picture lines first..last.
  const int from = (first * target.h + height - 1) / height;
  const int to = std::min(((last + 1) * target.h + height - 1) / height, target.h);
  // The picture's column shown in each of the target's columns.
  static std::vector<std::uint16_t> columns;
  if (columns.size() != static_cast<std::size_t>(target.w)) {
    columns.resize(static_cast<std::size_t>(target.w));
    for (int x = 0; x < target.w; ++x)
      columns[static_cast<std::size_t>(x)] =
          static_cast<std::uint16_t>(static_cast<long long>(x) * kScreenWidth / target.w);
  }
  auto* base = static_cast<Uint8*>(surface->pixels);
  const Uint8* previous = nullptr;
  int previousLine = -1;
  for (int row = from; row < to; ++row) {
    const int line = static_cast<int>(static_cast<long long>(row) * height / target.h);
    Uint8* out = base + static_cast<std::ptrdiff_t>(target.y + row) * surface->pitch +
                 static_cast<std::ptrdiff_t>(target.x) * bytes;
    const std::size_t rowBytes = static_cast<std::size_t>(target.w) * bytes;
    if (line == previousLine) {
      std::memcpy(out, previous, rowBytes);
      continue;
    }
    const std::uint8_t* in = pictureIndices + static_cast<std::size_t>(line) * kScreenWidth;
    if (bytes == 4) {
      auto* px = reinterpret_cast<Uint32*>(out);
      for (std::size_t x = 0; x < columns.size(); ++x) px[x] = pixel[in[columns[x]] & 0x0F];
    } else {
      for (std::size_t x = 0; x < columns.size(); ++x) {
        const Uint32 v = pixel[in[columns[x]] & 0x0F];
        std::memcpy(out + x * static_cast<std::size_t>(bytes),
                    reinterpret_cast<const Uint8*>(&v) + skip, static_cast<std::size_t>(bytes));
      }
    }
    previous = out;
    previousLine = line;
  }
  return {target.x, target.y + from, target.w, std::max(to - from, 0)};
}

// Copies lines first..last of the picture to the window and shows them (the whole
// window when whole).
void Show(int first, int last, bool whole) {
  if (!sdlWindow || !pictureIndices) return;
  SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
  if (!surface || surface->format->BytesPerPixel < 1 || surface->format->BytesPerPixel > 4) return;
  PlaceTarget();
  // The surface follows the window's size; until it does, nothing is written into it.
  if (target.x < 0 || target.y < 0 || target.x + target.w > surface->w ||
      target.y + target.h > surface->h) {
    surfaceHoldsPicture = false;
    return;
  }
  if (!surfaceHoldsPicture) whole = true;
  if (whole) {
    first = 0;
    last = lastHeight - 1;
  }
  // Black around the picture, when the window is not 4:3.
  if (whole && (target.x > 0 || target.y > 0 || target.w < surface->w || target.h < surface->h))
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const SDL_Rect shown = ScaleInto(surface, first, last);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(sdlWindow);
    surfaceHoldsPicture = true;
  } else if (shown.h > 0) {
    SDL_UpdateWindowSurfaceRects(sdlWindow, &shown, 1);
  }
}

void Repaint() {
  Show(0, lastHeight - 1, true);
}

void KeyDown(const SDL_KeyboardEvent& e) {
  const SDL_Keycode sym = e.keysym.sym;
  const Uint16 mod = e.keysym.mod;
  UpdateShiftFlags(mod);
  FlushPendingKeypad();
  suppressedChar = 0;
  keyRepeats = e.repeat != 0;
  if (sym == SDLK_F12) {
    if (!e.repeat) Screenshot();
    return;
  }
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
    if (!e.repeat) {
      bool full = SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(sdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    return;
  }
  if (!e.repeat) {
    if (sym == SDLK_SCROLLLOCK) machine::ToggleKeyFlag(kScrollLock);
    if (sym == SDLK_INSERT) machine::ToggleKeyFlag(kInsert);
  }
  std::uint8_t modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= keys::kShift;
  // AltGr types characters; only the left Alt and Ctrl without AltGr make combinations.
  const bool altGr = (mod & KMOD_RALT) || (mod & KMOD_MODE);
  if ((mod & KMOD_CTRL) && !altGr) modifiers |= keys::kCtrl;
  if (mod & KMOD_LALT) modifiers |= keys::kAlt;
  keys::Named named = keys::ForUsage(e.keysym.scancode);
  const bool keypadDigit = named >= keys::Named::Kp0 && named <= keys::Named::KpDot;
  if (keypadDigit && !(modifiers & (keys::kCtrl | keys::kAlt))) {
    pendingKeypad = named;
    return;
  }
  if (named != keys::Named::None) {
    std::uint8_t flags = machine::Machine().flags;
    std::uint16_t word =
        keys::ForNamed(named, static_cast<std::uint8_t>(modifiers | (flags & kNumLock)));
    if (word != 0) Press(word);
    // The keypad's operators also type their character, which the word already holds.
    if (named == keys::Named::KpPlus) suppressedChar = '+';
    if (named == keys::Named::KpMinus) suppressedChar = '-';
    if (named == keys::Named::KpStar) suppressedChar = '*';
    if (named == keys::Named::KpSlash) suppressedChar = '/';
    return;
  }
  if ((modifiers & (keys::kCtrl | keys::kAlt)) && sym >= 0 && sym < 0x80) {
    std::uint16_t word = keys::ForModified(static_cast<std::uint8_t>(sym), modifiers);
    if (word != 0) Press(word);
  }
}

void TextInput(const char* text) {
  std::string_view t = text;
  if (pendingKeypad != keys::Named::None) {
    const bool digit =
        t.size() == 1 && ((t[0] >= '0' && t[0] <= '9') || t[0] == '.' || t[0] == ',');
    if (digit) {
      Press(keys::ForNamed(pendingKeypad, keys::kNumLock));
      pendingKeypad = keys::Named::None;
      return;
    }
    FlushPendingKeypad();
  }
  if (suppressedChar != 0) {
    bool match = t.size() == 1 && t[0] == suppressedChar;
    suppressedChar = 0;
    if (match) return;
  }
  for (std::size_t i = 0; i < t.size();) {
    int ch = cp437::FromCodePoint(cp437::DecodeUtf8(t, i));
    if (ch > 0) Press(keys::ForChar(static_cast<std::uint8_t>(ch)));
  }
}

void MouseMotion(int wx, int wy) {
  double sx = 0, sy = 0;
  MapToScreen(wx + 0.5, wy + 0.5, sx, sy);
  double dx = sx - lastMappedX, dy = sy - lastMappedY;
  lastMappedX = sx;
  lastMappedY = sy;
  if (letGoInGame) dx = dy = 0;
  machine::MouseMoveTo(std::floor(sx), std::floor(sy), dx, dy);
}

// A motion of the held mouse: (wx, wy) stays in the window, the motion is the hand's.
void HeldMouseMotion(int wx, int wy, int dxWindow, int dyWindow) {
  int height = lastHeight > 0 ? lastHeight : machine::ShownHeight();
  MapToScreen(wx + 0.5, wy + 0.5, lastMappedX, lastMappedY);
  machine::MouseMoveTo(std::floor(lastMappedX), std::floor(lastMappedY),
                       static_cast<double>(dxWindow) * kScreenWidth / target.w,
                       static_cast<double>(dyWindow) * height / target.h);
}

bool Focused() {
  return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0 &&
         (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MINIMIZED) == 0;
}

void HoldMouse(bool hold) {
  if (hold == mouseHeld) return;
  mouseHeld = hold;
  letGoInGame = !hold && machine::Machine().gameRunning;
  // Where the hand has the pointer now: SDL would put it back where it was taken.
  int gx = 0, gy = 0;
  if (!hold) SDL_GetGlobalMouseState(&gx, &gy);
  // Without relative mode the pointer is at least kept inside the window.
  if (SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE) != 0)
    SDL_SetWindowGrab(sdlWindow, hold ? SDL_TRUE : SDL_FALSE);
  if (hold) {
    // The motion gathered while the mouse was let go (a pause, the pointer taken out of
    // the window and back) is not the hand steering, nor is the jump of the pointer to the
    // window's middle that taking it makes.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    machine::DropMouseMotion();
    return;
  }
  SDL_WarpMouseGlobal(gx, gy);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(sdlWindow, &wx, &wy);
  MapToScreen(gx - wx + 0.5, gy - wy + 0.5, lastMappedX, lastMappedY);
}

}  // namespace

void UpdateMouseHold() {
  if (!sdlWindow) return;
  const machine::State& m = machine::Machine();
  HoldMouse(m.gameRunning && m.options.mouse && Focused() &&
            machine::NowMs() - m.motionReadMs < kMotionReadsStopMs);
  if (!m.gameRunning) letGoInGame = false;
}

namespace {

// The player went to another window: the game pauses, what was held counts as let go.
void FocusGone() {
  machine::FocusGone();
  HoldMouse(false);
  pendingKeypad = keys::Named::None;
  suppressedChar = 0;
  keyRepeats = false;
  UpdateShiftFlags(static_cast<Uint16>(SDL_GetModState()));
}

// A game controller's buttons as keys: the d-pad as the cursor keys, A as Space while a
// game's frames run (it pauses) and as Enter elsewhere (it chooses), B as Esc, Start as
// Enter, Back as F1 (help).
struct PadMapping {
  SDL_GameControllerButton sdl;
  PadButton button;
  keys::Named named;
};
// In the order of PadButton.
constexpr std::array<PadMapping, 8> kPadButtons = {{
    {SDL_CONTROLLER_BUTTON_A, PadButton::A, keys::Named::Enter},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B, keys::Named::Esc},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back, keys::Named::F1},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start, keys::Named::Enter},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up, keys::Named::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down, keys::Named::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left, keys::Named::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right, keys::Named::Right},
}};

const PadMapping& MappingOf(PadButton button) {
  return kPadButtons[static_cast<std::size_t>(button)];
}

void PadKey(PadButton button) {
  if (button == PadButton::A && machine::Machine().gameRunning) {
    machine::PressKey(keys::ForChar(' '));
    return;
  }
  const std::uint16_t word = keys::ForNamed(MappingOf(button).named, 0);
  if (word != 0) machine::PressKey(word);
}

void PadButtonPressed(Uint8 sdlButton) {
  for (const PadMapping& m : kPadButtons)
    if (m.sdl == sdlButton) PadKey(m.button);
}

// The left stick moved: a cursor key when it comes to a side (and leaves the middle).
void StickMoved(Uint8 axis, Sint16 value) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  int& at = stickAt[axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1];
  const int to = value >= kStickPressed             ? 1
                 : value <= -kStickPressed          ? -1
                 : std::abs(value) < kStickReleased ? 0
                                                    : at;
  if (to == at) return;
  at = to;
  if (to == 0) return;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX)
    PadKey(to < 0 ? PadButton::Left : PadButton::Right);
  else
    PadKey(to < 0 ? PadButton::Up : PadButton::Down);
}

void PadAdded(int device) {
  if (SDL_GameController* pad = SDL_GameControllerOpen(device)) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (SDL_GameController* open : pads)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
        SDL_GameControllerClose(pad);  // opened already (a second added event)
        return;
      }
    pads.push_back(pad);
  }
}

void PadRemoved(SDL_JoystickID id) {
  std::erase_if(pads, [&](SDL_GameController* pad) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) return false;
    SDL_GameControllerClose(pad);
    return true;
  });
}

// What to do when no window can be opened.
constexpr const char* kNoWindowHint = " (start kelvo in a desktop session, or use --headless)";

}  // namespace

bool DisplayAvailable() {
  if (!videoTried) {
    videoTried = true;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's close is the one close: SDL need not add a quit for the last window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_ClearError();  // what Open reports is this attempt's error only
    // Without an X or Wayland display there is no screen to show the game on, unless a
    // video driver is asked for by name (SDL_VIDEODRIVER, e.g. kmsdrm on a console).
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // Before SDL's video starts, so that SDL's own X error handler passes errors on to it
    // and puts it back when the video shuts down.
    TolerateVanishedWindows();
    videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Game controllers are a bonus: without them the game is played as before.
    if (videoReady) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoReady && !chosen) {
      // SDL's last resorts draw into memory only.
      std::string_view driver = SDL_GetCurrentVideoDriver();
      if (driver == "offscreen" || driver == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoReady = false;
      }
    }
  }
  return videoReady;
}

bool Open(const Settings& settings) {
  if (sdlWindow) return true;
  if (!DisplayAvailable()) {
    const std::string_view why = SDL_GetError();
    if (why.empty())
      std::fprintf(stderr, "kelvo: no X or Wayland display to open the window on%s\n",
                   kNoWindowHint);
    else
      std::fprintf(stderr, "kelvo: no display to open the window on: %s%s\n", SDL_GetError(),
                   kNoWindowHint);
    return false;
  }
  stretch = settings.stretch;
  SDL_Rect usable{0, 0, kScreenWidth, kMaxScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1280, 1024};
  // The largest whole scale that fits the desktop, with room for the title bar and frame.
  const int fits =
      std::max(1, std::min(usable.w / kScreenWidth, (usable.h - 48) / kMaxScreenHeight));
  // A scale asked for (or remembered from a larger screen) that does not fit is lowered;
  // the window still remembers the one asked for, until its size is changed.
  int scale = settings.scale <= 0 ? fits : std::min(settings.scale, fits);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdlWindow = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kMaxScreenHeight * scale, flags);
  if (!sdlWindow) {
    std::fprintf(stderr, "kelvo: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(sdlWindow, kScreenWidth / 2, kMaxScreenHeight / 2);
  SetIcon();
  windowedScale = scale;
  openedScale = scale;
  askedScale = settings.scale <= 0 ? scale : settings.scale;
  SDL_ShowCursor(SDL_DISABLE);  // the mouse driver draws its own pointer
  SDL_StartTextInput();
  UpdateShiftFlags(static_cast<Uint16>(SDL_GetModState()));
  PlaceTarget();
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  MapToScreen(mx + 0.5, my + 0.5, lastMappedX, lastMappedY);
  return true;
}

Settings Shown() {
  Settings shown;
  shown.scale = windowedScale == openedScale ? askedScale : windowedScale;
  shown.fullscreen = sdlWindow && (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  shown.stretch = stretch;
  return shown;
}

bool IsOpen() {
  return sdlWindow != nullptr;
}

void Close() {
  pictureIndices = nullptr;
  surfaceHoldsPicture = false;
  lastHeight = 0;
  mouseHeld = false;
  titleNoteUntil = 0;
  for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  pads.clear();
  stickAt = {};
  if (virtualPad) SDL_JoystickClose(virtualPad);
  virtualPad = nullptr;
  if (sdlWindow) SDL_DestroyWindow(sdlWindow);
  sdlWindow = nullptr;
  SDL_Quit();
  videoTried = videoReady = false;
}

void Pump() {
  if (!sdlWindow) return;
  // One look at the X connection, then the events it brought.
  SDL_PumpEvents();
  SDL_Event e;
  // A quit that SDL sends with the window's close, in the same look, is that close again.
  bool windowClosed = false;
  while (sdlWindow && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (e.type) {
      case SDL_QUIT:
        if (!windowClosed) machine::CloseWindow();
        windowClosed = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          machine::CloseWindow();
          windowClosed = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
          FocusGone();
        // A new size needs the picture written anew; an exposure only shows it again.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          surfaceHoldsPicture = false;
          Repaint();
        }
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          if (surfaceHoldsPicture)
            SDL_UpdateWindowSurface(sdlWindow);
          else
            Repaint();
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP))
          windowedScale = std::clamp(
              std::min(e.window.data1 / kScreenWidth, e.window.data2 / kMaxScreenHeight), 1, 16);
        break;
      case SDL_KEYDOWN:
        KeyDown(e.key);
        break;
      case SDL_KEYUP:
        UpdateShiftFlags(e.key.keysym.mod);
        FlushPendingKeypad();
        break;
      case SDL_TEXTINPUT:
        TextInput(e.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        PadAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        PadRemoved(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        PadButtonPressed(e.cbutton.button);
        break;
      case SDL_CONTROLLERAXISMOTION:
        StickMoved(e.caxis.axis, e.caxis.value);
        break;
      case SDL_MOUSEMOTION:
        if (mouseHeld)
          HeldMouseMotion(e.motion.x, e.motion.y, e.motion.xrel, e.motion.yrel);
        else
          MouseMotion(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        MouseMotion(e.button.x, e.button.y);
        machine::MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      default:
        break;
    }
  }
  // A keypad key's text comes with its key event; none came, so it is a cursor key.
  FlushPendingKeypad();
  UpdateMouseHold();
  TitleNoteMsLeft();
}

bool WaitForEvents(int ms) {
  const int noteLeft = TitleNoteMsLeft();
  if (noteLeft >= 0) ms = std::min(ms, noteLeft + 1);
  const bool waiting = SDL_WaitEventTimeout(nullptr, std::max(ms, 0)) == 1;
  TitleNoteMsLeft();
  return waiting;
}

void Present(const std::uint8_t* indices, int height, const std::array<Rgb, 16>& newColours,
             int first, int last) {
  if (!indices || height <= 0) return;
  bool whole = pictureIndices != indices || lastHeight != height || newColours != colours;
  pictureIndices = indices;
  lastHeight = height;
  colours = newColours;
  Show(std::clamp(first, 0, height - 1), std::clamp(last, 0, height - 1), whole);
}

void WarpPointer(int x, int y) {
  if (!sdlWindow || SDL_GetMouseFocus() != sdlWindow) return;
  int height = lastHeight > 0 ? lastHeight : machine::ShownHeight();
  int wx = target.x + static_cast<int>((x + 0.5) * target.w / kScreenWidth);
  int wy = target.y + static_cast<int>((y + 0.5) * target.h / height);
  MapToScreen(wx + 0.5, wy + 0.5, lastMappedX, lastMappedY);
  SDL_WarpMouseInWindow(sdlWindow, wx, wy);
}

bool AttachVirtualPad() {
  if (!sdlWindow || virtualPad) return virtualPad != nullptr;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // Every button and axis of a game controller, in SDL's order, so that the virtual
  // joystick's button n is SDL's controller button n.
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "Kelvo virtual pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0) return false;
  virtualPad = SDL_JoystickOpen(device);
  return virtualPad != nullptr;
}

bool SetVirtualPadButton(PadButton button, bool down) {
  return virtualPad &&
         SDL_JoystickSetVirtualButton(virtualPad, MappingOf(button).sdl, down ? 1 : 0) == 0;
}

bool SetVirtualPadStick(int axis, int value) {
  return virtualPad && (axis == 0 || axis == 1) &&
         SDL_JoystickSetVirtualAxis(
             virtualPad, axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY,
             static_cast<Sint16>(std::clamp(value, -32768, 32767))) == 0;
}

}  // namespace host::window
