#pragma once
// Marks one poll of the monitor on the calling thread: the board's BeginPoll when made, its
// EndPoll when it goes out of scope, so the backend may group the poll's reads.
namespace qv::dev {

class BoardInterface;

class PollScope {
public:
    PollScope();
    ~PollScope();
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;

private:
    BoardInterface* m_board; // null when the board cannot be reached: nothing to group
};

} // namespace qv::dev
