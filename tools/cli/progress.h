// The one progress line of the long-running tools, on standard error when it is a terminal:
//     xmrender: 42%, 53.1 s of 125.8 s rendered, 0:17 left
// redrawn in place a few times a second and wiped when the work ends. Work that ends within its
// first second shows nothing.
#pragma once

#include <chrono>
#include <string>

namespace cli {

class ProgressLine {
  public:
    explicit ProgressLine(const char* tool);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { clear(); }

    // `fraction` of the work is done; `words()` says how much in the tool's own words, and is
    // only asked for when the line is redrawn.
    template <typename Words>
    void update(double fraction, Words words) {
        if (due()) draw(fraction, words());
    }
    // Wipes the line; the next update draws it again.
    void clear();
    // Seconds since the work began.
    double elapsed() const;

  private:
    bool due();
    void draw(double fraction, const std::string& words);

    const char* tool_;
    bool terminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    double lastDrawn_ = 0;
};

}  // namespace cli
