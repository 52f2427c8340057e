// The platform layer: everything the demo takes from the operating system.
// Code above this header is the same on every platform. A program links one
// backend for each section below; which backend provides which:
//
//   section                        win32/  sdl/  headless/  fake/  web/  posix/
//   entry (calls appMain)            x      x                         x
//   window, GL context, messages     x      x        x        x      x
//   telling the user                 x                                       x
//   looping PCM output               x      x        x        x
//   hosted song output                                                x
//   sleepMs                          x                                x      x
//   threads                          x                                       x
//   resources, files, private heap   x                                       x
//
// win32/ is the whole layer on Windows. On Linux sdl/ (the demo, and sound
// for the tools), headless/ (an offscreen EGL context and no sound device,
// for capture and the tests) and fake/ (a scripted window without GL and a
// sound device moved by hand, for the tests) each take the rest from posix/.
// In the browser web/ takes resources, files and the heap from posix/ over
// Emscripten's C library, has no threads, and plays songs through a hosted
// song output instead of a looping buffer.
// The entry lives apart from the rest of sdl/, so that the tools that play
// sound through it keep their own main. Key input for the terminal tools is
// terminal.h, from posix/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// ---- Window, GL 1.1 context, message queue -------------------------------

struct Window;

// What taking one message from the queue produced.
enum class MessageKind {
    None,   // the queue was empty: time to draw a frame
    Quit,   // the quit message (posted by Escape or closing the window) was taken
    Other,  // some other message was taken and dispatched
};

struct Message {
    MessageKind kind;
    int exitCode;  // for Quit: the code the quit message carries, the program's exit code
};

// Outcome of opening the window.
struct OpenResult {
    Window* window;     // null on failure
    int exitCode;       // what the program returns when window is null
    const char* error;  // one line for stderr when window is null, or null to stay silent
};

// Opens the fixed-size window with the given title, shows it and makes a GL
// compatibility context (24-bit colour, 16-bit depth, double buffered)
// current on it. The frame loop's sleep paces the frames: the SDL backend
// turns vertical sync off, the Win32 one leaves the driver's setting.
OpenResult openWindow(const char* title, int width, int height);

// Takes at most one message from the queue and dispatches it. Escape and
// closing the window post a quit message, which a later call takes; F11 and
// Alt+Enter switch between the window and full screen (a borderless window
// over the whole monitor, without the mouse cursor), where the window opened
// (on the desktop backends); every other key is swallowed.
Message takeMessage(Window* window);

// A square of the window's drawable, in device pixels from its lower left corner.
struct DrawingSquare {
    int x;
    int y;
    int size;
};

// Where the next frame goes: in the window as opened, a square of the size
// asked for (in device pixels for the display's density) at the lower left;
// full screen, the largest square centred on the monitor. The frame clears
// the whole drawable, so the rest shows black.
DrawingSquare drawingSquare(Window* window);

// A square of `size` centred in `width` x `height` pixels.
inline DrawingSquare centredSquare(int width, int height, int size) {
    return {(width - size) / 2, (height - size) / 2, size};
}

void swapBuffers(Window* window);

// Where the display asks for frames at its own rate (the browser), waits
// for its next one and returns its time in ms on a steady clock; the frame
// loop then steps the scene by that clock. The desktop backends return -1
// at once: their loop sleeps after each frame and takes one step per frame.
double waitForDisplayFrame(Window* window);

// Releases the GL context, then destroys the window.
void closeWindow(Window* window);

// Shows `rgba` (8-bit RGBA, rows from the top, width x height) as the window's icon on SDL; the
// Windows program carries its icon as a resource instead, and the other backends show none.
void setWindowIcon(Window* window, const std::uint8_t* rgba, int width, int height);

void sleepMs(unsigned milliseconds);

// ---- Telling the user ----------------------------------------------------

// One line for the user: on standard error, or on Windows, where the demo has
// no console, in a message box; the program goes on once it is closed.
void tellUser(const char* line);

// ---- Looping PCM output --------------------------------------------------

// 48000 Hz, 2 channels, 16-bit signed little-endian, left first.
inline constexpr unsigned PCM_RATE = 48000;

struct PcmOutput;

// Opens the default output device; null when there is none.
PcmOutput* pcmOpen();
// Hands the device one buffer that it plays from the start in an endless
// loop; the buffer must stay valid until pcmClose. False when it cannot play.
bool pcmStart(PcmOutput* output, const void* buffer, std::uint32_t bytes);
// Bytes played since pcmStart (keeps counting across loops, modulo 2^32).
std::uint32_t pcmPosition(PcmOutput* output);
// True once the device is gone: unplugged, its sound server ended, or its
// play position stood still for PCM_STALL_MS while it played. It plays
// nothing more; pcmClose it and pcmOpen the default device again, whose
// position starts from 0.
bool pcmLost(PcmOutput* output);
inline constexpr unsigned PCM_STALL_MS = 2000;
// Stops the sound, releases the buffer and closes the device.
void pcmClose(PcmOutput* output);

// ---- Hosted song output --------------------------------------------------

// A sound device that renders the song itself, on its own thread: in the
// browser the audio worklet runs a build of the engine for it
// (music/hosted_engine.cpp), so that no stall of the page can starve the
// sound. It is handed the module's bytes once and steered from here; the
// player over it is music/player_hosted.cpp.
struct HostedSongSettings {
    std::uint32_t volumeLevel;  // as the player's
    bool noLoop;
    bool paused;
};

// The commands, numbered as the device's side takes them.
enum class HostedSongCommand : std::uint32_t { Pause = 0, Resume = 1, Volume = 2, JumpToOrder = 3, Looping = 4 };

// What the device said last, of the block it plays now.
struct HostedSongStatus {
    std::uint32_t position;  // order << 16 | row
    std::uint32_t levels;    // mean |left| << 16 | mean |right|
    std::uint32_t timeMs;    // music rendered so far
    bool ended;              // a song without loop has played to its end
};

// Starts a device on the module (PCM_RATE, stereo); null when there is no sound device.
PcmOutput* hostedSongStart(const void* module, std::uint32_t bytes, const HostedSongSettings& settings);
void hostedSongCommand(PcmOutput* output, HostedSongCommand command, std::uint32_t value);
HostedSongStatus hostedSongStatus(PcmOutput* output);
// Stops the sound and closes the device.
void hostedSongStop(PcmOutput* output);

// ---- Embedded resources --------------------------------------------------

struct Resource {
    const void* data;  // null when the program has no such resource
    std::uint32_t size;
};

// Raw-data resource `id` of the running program.
Resource findResource(int id);
// Raw-data resource called `name`; names compare without regard to ASCII case.
Resource findResource(const char* name);

// ---- Files (read only) ---------------------------------------------------

struct File;

File* fileOpen(const char* path);                                            // null when it cannot be opened
void fileSeek(File* file, std::uint32_t offset);                             // absolute, from the start
std::uint32_t fileRead(File* file, void* destination, std::uint32_t bytes);  // bytes read
std::uint64_t fileSize(File* file);                                          // bytes the file holds
void fileClose(File* file);

// The folder that holds the running program's file; empty when it cannot be told.
std::string programFolder();

// ---- Private heap --------------------------------------------------------

struct Heap;

Heap* heapCreate();                                    // null when it cannot be made
void* heapAllocZeroed(Heap* heap, std::size_t bytes);  // null when exhausted
void heapDestroy(Heap* heap);                          // frees every allocation at once

// ---- Threads -------------------------------------------------------------

struct Thread;

// Starts `entry(argument)` on a new thread at the highest priority the
// platform grants; null when no thread could be made.
Thread* threadStart(void (*entry)(void*), void* argument);
void threadJoin(Thread* thread);  // waits for the thread to end and releases it

}  // namespace platform

// ---- Entry ---------------------------------------------------------------

// The program's own entry, defined above this layer (app/), not by a
// backend. The backend that owns the process entry (WinMain in win32/, main
// in sdl/ and web/) does the start-up its system needs, then calls it once and exits
// with its result. The arguments are the C runtime's (none in the browser).
int appMain(int argc, char** argv);
