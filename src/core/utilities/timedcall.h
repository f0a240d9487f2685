#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

// Runs work on a thread of its own and waits at most timeoutMs for its result; nothing
// when it takes longer (or no thread could be started). A call that hangs, such as stat()
// on a stale network mount, is left to end on its own: the worker owns the work object,
// so work must hold copies of everything it uses, and the result goes into state that
// both sides share and that lives as long as either of them.
template <typename T> std::optional<T> callWithTimeout(std::function<T()> work, int timeoutMs) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    auto state = std::make_shared<State>();
    try {
        std::thread([state, work = std::move(work)] {
            T value = work();
            std::lock_guard lock(state->mutex);
            state->result = std::move(value);
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    std::unique_lock lock(state->mutex);
    if (!state->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return state->result.has_value(); }))
        return std::nullopt;
    return std::move(state->result);
}
