#pragma once
#include "platform/Dao.h"
#include <chrono>

// Another time limit for the store's queries while it lives.
struct DaoTimeLimit {
    std::chrono::milliseconds before;
    explicit DaoTimeLimit(std::chrono::milliseconds limit) : before(Dao::SetTimeLimit(limit)) {}
    ~DaoTimeLimit() { Dao::SetTimeLimit(before); }
    DaoTimeLimit(const DaoTimeLimit&) = delete;
    DaoTimeLimit& operator=(const DaoTimeLimit&) = delete;
};
