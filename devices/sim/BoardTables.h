#pragma once
// The tables of board.db, each column described once: its name in the database, the member of the
// row struct that holds it and, where qvsim shows it as a value of its own, qvsim's key. The
// schema, the statements that load and save a row, and qvsim's plain keys all come from these
// descriptions (BoardTables.cpp).
#include "BoardTypes.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qv::sim {

template <class Row>
using ColumnMember = std::variant<int Row::*, std::int64_t Row::*, WriteKind Row::*, Sector Row::*>;

template <class Row> struct Column {
    const char* name;
    ColumnMember<Row> member;
    const char* key = nullptr; // qvsim's key, '#' for the row's number; null: none of its own
};

enum class TableShape {
    Numbered, // rows by number (column id)
    Single,   // one row, id 1
    Log,      // rows appended and read back in order
};

// A column as the SQL text sees it.
struct SqlColumn {
    const char* name;
    bool blob;
};

// The statements a table's description gives: create, select (one row by ?1, or all in order for
// a log) and save (insert or replace with the id in ?1, or append for a log).
struct TableSql {
    std::string create;
    std::string select;
    std::string save;
};
TableSql MakeTableSql(const char* table, TableShape shape, const std::vector<SqlColumn>& columns);

template <class Row> class Table {
public:
    Table(const char* name, TableShape shape, std::vector<Column<Row>> columns)
        : m_name(name), m_shape(shape), m_columns(std::move(columns)),
          m_sql(MakeTableSql(name, shape, Sql())) {}

    const char* Name() const { return m_name; }
    TableShape Shape() const { return m_shape; }
    const std::vector<Column<Row>>& Columns() const { return m_columns; }
    // Stable for the life of the process, so the connection can keep them prepared.
    const char* CreateSql() const { return m_sql.create.c_str(); }
    const char* SelectSql() const { return m_sql.select.c_str(); }
    const char* SaveSql() const { return m_sql.save.c_str(); }

    // The column holding member; null when no column does.
    template <class M> const Column<Row>* Find(M Row::*member) const {
        for (const Column<Row>& c : m_columns)
            if (const auto* m = std::get_if<M Row::*>(&c.member); m && *m == member)
                return &c;
        return nullptr;
    }

private:
    std::vector<SqlColumn> Sql() const {
        std::vector<SqlColumn> out;
        for (const Column<Row>& c : m_columns)
            out.push_back({c.name, std::holds_alternative<Sector Row::*>(c.member)});
        return out;
    }

    const char* m_name;
    TableShape m_shape;
    std::vector<Column<Row>> m_columns;
    TableSql m_sql;
};

// The description of the table that holds Row.
template <class Row> const Table<Row>& TableOf();
template <> const Table<ChannelRow>& TableOf<ChannelRow>();
template <> const Table<WatchdogRow>& TableOf<WatchdogRow>();
template <> const Table<OutputRow>& TableOf<OutputRow>();
template <> const Table<BoardRow>& TableOf<BoardRow>();
template <> const Table<MirrorRow>& TableOf<MirrorRow>();
template <> const Table<DiskRow>& TableOf<DiskRow>();
template <> const Table<ToneRow>& TableOf<ToneRow>();

// Calls f with the description of every table that holds a row struct, in table order.
template <class F> void ForEachTable(F&& f) {
    f(TableOf<ChannelRow>());
    f(TableOf<WatchdogRow>());
    f(TableOf<OutputRow>());
    f(TableOf<BoardRow>());
    f(TableOf<MirrorRow>());
    f(TableOf<DiskRow>());
    f(TableOf<ToneRow>());
}

// Every qvsim key the descriptions give, in table order.
std::vector<std::string> DescribedKeys();

// The whole of board.db: the described tables and those without a row struct (device memory,
// the failing calls, facts about the file).
const std::string& SchemaSql();
const std::string& DropAllSql();
// Empties every table except the facts about the file.
const std::string& DeleteRowsSql();

} // namespace qv::sim
