#pragma once
#include <QByteArray>
#include <cstdlib>
#include <ctime>

// Runs a test in a given time zone and restores the previous one.
class TzScope {
public:
    explicit TzScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TzScope()
    {
        if (had_)
            setenv("TZ", old_.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TzScope(const TzScope&) = delete;
    TzScope& operator=(const TzScope&) = delete;

private:
    bool had_ = false;
    QByteArray old_;
};

// The zones the time tests run under.
inline const char* const kTestZones[] = {"UTC", "Europe/Warsaw", "America/New_York"};
