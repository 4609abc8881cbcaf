#pragma once
// Marks one poll of the monitor on the calling thread: the board's BeginPoll when made, its
// EndPoll when it goes out of scope, so the backend may group the poll's reads. The board is the
// one the process's drivers were last opened on, where the poll's calls go.
namespace qv::dev {

class BoardInterface;

class PollScope {
public:
    PollScope();
    ~PollScope();
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;

private:
    BoardInterface* m_board = nullptr; // null when no board can be reached: nothing to group
};

} // namespace qv::dev
