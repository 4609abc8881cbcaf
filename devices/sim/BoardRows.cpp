// The rows of board.db, loaded and saved column by column as BoardTables describes them, inside
// the store's transactions.
#include "BoardStore.h"

#include "BoardStatements.h"
#include "BoardTables.h"
#include "ChannelFailure.h"
#include "WatchdogRule.h"
#include "devices/common/ChannelTable.h"
#include "platform/sqlite/Query.h"

namespace qv::sim {
namespace {

using sqlite::Query;

// Joins the lambdas into one visitor, and the member pointer's type picks the branch. A new column
// type will not compile until both ReadColumns and BindColumns have a branch for it.
template <class... F> struct Overloaded : F... { using F::operator()...; };

// Columns are matched by position, not by name: the load statement must select them in the order
// of table.Columns(), without the id in front.
template <class Row> void ReadColumns(const Query& q, const Table<Row>& table, Row& r) {
    int i = 0;
    for (const Column<Row>& c : table.Columns()) {
        std::visit(Overloaded{
                       [&](int Row::*m) { r.*m = q.Int(i); },
                       [&](std::int64_t Row::*m) { r.*m = q.Int64(i); },
                       [&](WriteKind Row::*m) { r.*m = static_cast<WriteKind>(q.Int(i)); },
                       [&](Sector Row::*m) { q.BlobInto(i, (r.*m).data(), kSectorSize); },
                   },
                   c.member);
        ++i;
    }
}

// Binds the row's columns from parameter first on.
template <class Row> void BindColumns(Query& q, const Table<Row>& table, const Row& r, int first) {
    // SQLite counts parameters from 1 but result columns from 0. Rows with an id pass 2 here
    // because the id takes parameter 1; tones have no id and pass 1.
    int i = first;
    for (const Column<Row>& c : table.Columns()) {
        std::visit(Overloaded{
                       [&](int Row::*m) { q.Bind(i, r.*m); },
                       [&](std::int64_t Row::*m) { q.Bind(i, r.*m); },
                       [&](WriteKind Row::*m) { q.Bind(i, static_cast<int>(r.*m)); },
                       [&](Sector Row::*m) { q.BindBlob(i, (r.*m).data(), kSectorSize); },
                   },
                   c.member);
        ++i;
    }
}

} // namespace

// In a stretch's reading a row known is not read again; a stretch's write keeps what it saves
// (its own reads go to the database: it may see what others committed since).
template <class Row> bool BoardStore::LoadRow(int id, Row& r) {
    std::optional<Row>* kept = m_stretchRead ? m_rows.Slot<Row>(id) : nullptr;
    if (kept && *kept) {
        r = **kept;
        return true;
    }
    if (!StretchQuery())
        return false;
    const Table<Row>& table = TableOf<Row>();
    Query q(m_db, RowSql<Row>::load);
    q.Bind(1, id);
    if (!q.Next())
        return false;
    ReadColumns(q, table, r);
    if (kept)
        *kept = r;
    return true;
}

template <class Row> bool BoardStore::SaveRow(int id, const Row& r) {
    const Table<Row>& table = TableOf<Row>();
    Query q(m_db, RowSql<Row>::save);
    q.Bind(1, id);
    BindColumns(q, table, r, 2);
    const bool saved = q.Run();
    // The kept copy must not outlive the row it came from. It is replaced after a successful save
    // in write-through; in other cases it is emptied, so the next load goes to the database.
    if (std::optional<Row>* kept = m_rows.Slot<Row>(id)) {
        if (saved && m_writeThrough)
            *kept = r;
        else
            kept->reset();
    }
    return saved;
}

bool BoardStore::IsFailing(Call call) {
    if (m_stretchRead) {
        if (!m_rows.failing) {
            if (!StretchQuery())
                return false;
            std::bitset<kCallCount> failing;
            Query q(m_db, BoardSql::FaultNames);
            while (q.Next())
                if (const std::optional<Call> named = CallFromName(q.Text(0)))
                    failing.set(static_cast<size_t>(*named));
            if (m_db.Failed())
                return false;
            m_rows.failing = failing;
        }
        return m_rows.failing->test(static_cast<size_t>(call));
    }
    Query q(m_db, BoardSql::FaultIsSet);
    q.Bind(1, CallName(call));
    return q.Next();
}

bool BoardStore::FailingCalls(std::vector<std::string>& names) {
    names.clear();
    if (!StretchQuery())
        return false;
    Query q(m_db, BoardSql::FaultNames);
    while (q.Next())
        names.emplace_back(q.Text(0));
    return !m_db.Failed();
}

bool BoardStore::SetFailing(Call call, bool failing) {
    // Dropped before the write, so that even a failed write leaves no outdated set behind.
    m_rows.failing.reset();
    if (failing)
        return Query(m_db, BoardSql::FaultSet).Bind(1, CallName(call)).Run();
    return Query(m_db, BoardSql::FaultUnset).Bind(1, CallName(call)).Run();
}

bool BoardStore::ClearFailing() {
    m_rows.failing.reset();
    return Query(m_db, BoardSql::FaultClear).Run();
}

bool BoardStore::LoadChannel(int channel, ChannelRow& r) {
    return (channel != kWatchdogChannel || ExpirySettled()) && LoadRow(channel, r);
}

bool BoardStore::SaveChannel(int channel, const ChannelRow& r) {
    return SaveRow(channel, r);
}

// Sets the latch but does not clear it: a reading that returns within its limits stays latched
// until ClearLatch. The row is a copy, so the caller's latched is not updated.
bool BoardStore::SaveChannelLatching(int channel, ChannelRow row) {
    if (ChannelFailing(channel, row))
        row.latched = 1;
    return SaveChannel(channel, row);
}

bool BoardStore::ClearLatch(int channel) {
    ChannelRow r;
    if (!LoadChannel(channel, r))
        return false;
    r.latched = ChannelFailing(channel, r) ? 1 : 0;
    // An expiry shows in two rows, the channel's latch and the watchdog's timeout. Without this
    // step WdtTimeout would go on reporting it after the event was cleared.
    if (channel == kWatchdogChannel) {
        WatchdogRow w;
        if (!LoadWatchdog(w))
            return false;
        w.timeout = 0;
        if (!SaveWatchdog(w))
            return false;
    }
    return SaveChannel(channel, r);
}

bool BoardStore::LoadWatchdog(WatchdogRow& r) {
    if (!LoadRow(1, r))
        return false;
    OverlayCountdown(r);
    if (m_stretchRead && WatchdogDue(r, NowMs())) {
        m_expiryDue = true;
        return false;
    }
    return true;
}

bool BoardStore::ExpirySettled() {
    WatchdogRow w;
    return !m_stretchRead || LoadWatchdog(w);
}

bool BoardStore::SaveWatchdog(const WatchdogRow& r) {
    if (!SaveRow(1, r))
        return false;
    m_countdownToWrite = r;
    return true;
}

bool BoardStore::LoadOutput(OutputId id, OutputRow& r) {
    return (id == OutputId::Dout || ExpirySettled()) && LoadRow(static_cast<int>(id), r);
}

bool BoardStore::SaveOutput(OutputId id, const OutputRow& r) {
    return SaveRow(static_cast<int>(id), r);
}

bool BoardStore::LoadBoard(BoardRow& r) {
    return LoadRow(1, r);
}

bool BoardStore::SaveBoard(const BoardRow& r) {
    return SaveRow(1, r);
}

bool BoardStore::LoadMirror(MirrorRow& r) {
    return LoadRow(1, r);
}

bool BoardStore::SaveMirror(const MirrorRow& r) {
    return SaveRow(1, r);
}

bool BoardStore::LoadDisk(int disk, DiskRow& r) {
    return LoadRow(disk, r);
}

bool BoardStore::SaveDisk(int disk, const DiskRow& r) {
    return SaveRow(disk, r);
}

bool BoardStore::LoadDevWord(int word, std::uint16_t& value) {
    if (!StretchQuery())
        return false;
    Query q(m_db, BoardSql::DevWordLoad);
    q.Bind(1, word);
    if (!q.Next())
        return false;
    value = static_cast<std::uint16_t>(q.Int(0));
    return true;
}

bool BoardStore::SaveDevWord(int word, std::uint16_t value) {
    return Query(m_db, BoardSql::DevWordSave).Bind(1, word).Bind(2, value).Run();
}

bool BoardStore::LoadDevWords(std::array<std::uint16_t, kDevWordCount>& words) {
    words.fill(0);
    if (!StretchQuery())
        return false;
    Query q(m_db, BoardSql::DevWordsLoad);
    while (q.Next()) {
        const int w = q.Int(0);
        if (w >= 0 && w < kDevWordCount)
            words[static_cast<size_t>(w)] = static_cast<std::uint16_t>(q.Int(1));
    }
    return !m_db.Failed();
}

bool BoardStore::AddTone(int frequency, int durationMs) {
    BoardRow b;
    if (!LoadBoard(b))
        return false;
    // The count goes on rising while the tone rows are trimmed, so it can exceed the number of
    // tones that LoadTones returns.
    ++b.toneCount;
    const Table<ToneRow>& tones = TableOf<ToneRow>();
    Query add(m_db, RowSql<ToneRow>::save);
    BindColumns(add, tones, ToneRow{NowUnixMs(), frequency, durationMs}, 1);
    // The new tone goes in before the trim, so that the trim takes it into account. The first step
    // to fail stops the rest.
    return SaveBoard(b) && add.Run() && Query(m_db, BoardSql::ToneTrim).Bind(1, kToneHistory).Run();
}

bool BoardStore::LoadTones(std::vector<ToneRow>& tones) {
    tones.clear();
    if (!StretchQuery())
        return false;
    const Table<ToneRow>& table = TableOf<ToneRow>();
    Query q(m_db, RowSql<ToneRow>::load);
    while (q.Next())
        ReadColumns(q, table, tones.emplace_back());
    return !m_db.Failed();
}

} // namespace qv::sim
