#pragma once
#include <QString>
#include <functional>

// What a piece of work under way says when the program ends in its middle: an end signal taken in
// one of the work's turns of the window ends the process there, and the work never comes back to
// say it itself. Window thread only; notes live on the stack of the work they speak for.
class EndNote {
public:
    explicit EndNote(std::function<void()> tell);
    ~EndNote();
    EndNote(const EndNote&) = delete;
    EndNote& operator=(const EndNote&) = delete;

    // The program ends now: every note of work under way is told, the innermost first, each once.
    static void TellAll();

private:
    std::function<void()> tell_;
    EndNote* outer_ = nullptr;
};
