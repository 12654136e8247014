// PostgreSQL for the store: connections, and what servers answer.

#include "postgres_connection.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <thread>

// ------------------------------------------------------------------------------------------------
// The binary format: integers with the highest byte first, byte strings behind their length
// ------------------------------------------------------------------------------------------------

namespace {

void append_number(std::string& to, std::uint64_t number, std::size_t bytes) {
    for (std::size_t i = bytes; i-- > 0;)
        to += static_cast<char>(number >> (8 * i));
}

constexpr std::uint64_t BYTEA_TYPE = 17;

} // namespace

FIELDS& FIELDS::add_number(std::uint64_t number, std::size_t bytes) {
    append_number(m_bytes, number, bytes);
    m_ends.push_back(m_bytes.size());
    return *this;
}

FIELDS& FIELDS::add_array(std::vector<std::string_view> const& elements) {
    append_number(m_bytes, 1, 4); // dimensions
    append_number(m_bytes, 0, 4); // there are no nulls
    append_number(m_bytes, BYTEA_TYPE, 4);
    append_number(m_bytes, elements.size(), 4);
    append_number(m_bytes, 1, 4); // the first index
    for (std::string_view const element : elements) {
        append_number(m_bytes, element.size(), 4);
        m_bytes += element;
    }
    m_ends.push_back(m_bytes.size());
    return *this;
}

COPY_ROWS::COPY_ROWS() : m_data("PGCOPY\n\377\r\n\0", 11) {
    append_number(m_data, 0, 4); // flags
    append_number(m_data, 0, 4); // bytes of an extended header
}

void COPY_ROWS::add(FIELDS const& row) {
    append_number(m_data, row.size(), 2);
    for (std::size_t field = 0; field < row.size(); ++field) {
        append_number(m_data, row[field].size(), 4);
        m_data += row[field];
    }
}

std::string_view COPY_ROWS::finish() {
    append_number(m_data, 0xffff, 2);
    return m_data;
}

std::uint64_t ROWS::number(int row, int column) const {
    std::string_view const field = bytes(row, column);
    std::uint64_t number = 0;
    for (char const c : field)
        number = number << 8 | static_cast<unsigned char>(c);
    if (field.size() == 4)
        return static_cast<std::uint64_t>(std::int64_t{static_cast<std::int32_t>(number)});
    if (field.size() != 8)
        m_connection->fail(PDB_STORE_ERROR::DAMAGED, std::string("column \"")
                                                         + PQfname(m_result.get(), column)
                                                         + "\" holds something of another type");
    return number;
}

bool ROWS::is_true(int row, int column) const {
    std::string_view const field = bytes(row, column);
    return field == "t" || field == "\1";
}

// ------------------------------------------------------------------------------------------------
// Failures
// ------------------------------------------------------------------------------------------------

namespace {

std::string in_words(std::chrono::milliseconds wait) {
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " s"
                                    : std::to_string(wait.count()) + " ms";
}

/// A message of libpq or of a server on one line.
std::string on_one_line(std::string_view message) {
    std::string line;
    for (char const c : message) {
        if (static_cast<unsigned char>(c) >= ' ')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

struct STATE_ROW {
    std::string_view state; ///< an SQLSTATE
    PDB_STORE_ERROR::KIND kind;
};

//   state, kind; every other one is SYSTEM
constexpr STATE_ROW STATES[] = {
    // Another transaction came between.
    {"40001", PDB_STORE_ERROR::CONFLICT}, // serialization_failure
    {"40P01", PDB_STORE_ERROR::CONFLICT}, // deadlock_detected
    // What was not there when the transaction looked is there now.
    {"23505", PDB_STORE_ERROR::CONFLICT},  // unique_violation
    {"42P07", PDB_STORE_ERROR::CONFLICT},  // duplicate_table
    {"42710", PDB_STORE_ERROR::CONFLICT},  // duplicate_object: the type of a table's rows
    {"55P03", PDB_STORE_ERROR::BUSY},      // lock_not_available
    {"25006", PDB_STORE_ERROR::READ_ONLY}, // read_only_sql_transaction
    // The tables are not those of a store, or their pages are not what they were.
    {"42P01", PDB_STORE_ERROR::DAMAGED}, // undefined_table
    {"42703", PDB_STORE_ERROR::DAMAGED}, // undefined_column
    {"42804", PDB_STORE_ERROR::DAMAGED}, // datatype_mismatch
    {"42883", PDB_STORE_ERROR::DAMAGED}, // undefined_function: of columns of other types
    {"25P02", PDB_STORE_ERROR::DAMAGED}, // in_failed_sql_transaction: after one of these
    {"XX001", PDB_STORE_ERROR::DAMAGED}, // data_corrupted
    {"XX002", PDB_STORE_ERROR::DAMAGED}, // index_corrupted
};

PDB_STORE_ERROR::KIND kind_of(std::string_view state) {
    auto const* const row =
        std::find_if(std::begin(STATES), std::end(STATES),
                     [=](STATE_ROW const& other) { return other.state == state; });
    return row == std::end(STATES) ? PDB_STORE_ERROR::SYSTEM : row->kind;
}

std::string_view field_of(PGresult const* result, int field) {
    char const* const text = PQresultErrorField(result, field);
    return text != nullptr ? text : "";
}

} // namespace

void POSTGRES_CONNECTION::fail(PGresult const* result) {
    std::string_view const severity = field_of(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    std::string_view const state = field_of(result, PG_DIAG_SQLSTATE);
    std::string_view const primary = field_of(result, PG_DIAG_MESSAGE_PRIMARY);
    std::string text = on_one_line(primary.empty() ? PQerrorMessage(m_connection.get()) : primary);

    if (PQstatus(m_connection.get()) == CONNECTION_BAD || severity == "FATAL"
        || severity == "PANIC") {
        drop();
        fail(PDB_STORE_ERROR::CONFLICT, "the connection to the server was lost: " + text);
    }
    PDB_STORE_ERROR::KIND const kind = kind_of(state);
    if (kind == PDB_STORE_ERROR::BUSY)
        fail(kind, "another program or handle is using it; gave up after " + in_words(m_wait));
    if (!state.empty()) // else it is libpq that failed
        text = "the server says: " + text + " (SQLSTATE " + std::string(state) + ')';
    fail(kind, text);
}

// ------------------------------------------------------------------------------------------------
// Connecting
// ------------------------------------------------------------------------------------------------

namespace {

/// Refuses what is no address before libpq tells what is wrong with it: pieces of a password could
/// be among that.
void refuse_malformed(std::string const& address, std::string const& shown_as) {
    std::size_t const path = address.find_first_of("/?", address.find("://") + 3);
    std::size_t const at = address.rfind('@');
    if (at != std::string::npos && (at > path || address.find('@') != at))
        throw PDB_STORE_ERROR(
            PDB_STORE_ERROR::BAD_ADDRESS, shown_as,
            "only the @ in front of the host stands for itself: in a password and "
            "elsewhere / ? and @ are written as %2F %3F and %40");
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> const options(
        PQconninfoParse(address.c_str(), nullptr), PQconninfoFree);
    if (options == nullptr)
        throw PDB_STORE_ERROR(
            PDB_STORE_ERROR::BAD_ADDRESS, shown_as,
            "expected postgresql://USER:PASSWORD@HOST:PORT/DATABASE?OPTION=VALUE&..., with options "
            "of libpq; all but the first word may be missing");
}

/// What libpq is told about a connection. What the address says comes before what is named in front
/// of it, and behind what is named behind it.
struct LIBPQ_PARAMETERS {
    LIBPQ_PARAMETERS(std::string const& address, std::chrono::milliseconds wait)
        : timeout(std::to_string(
            std::max<long long>(std::chrono::ceil<std::chrono::seconds>(wait).count(), 2))),
          values{timeout.c_str(), "10",   "5",    "3", "30000", "big_store",
                 address.c_str(), "UTF8", nullptr} {}

    static constexpr std::array<char const*, 9> NAMES = {
        "connect_timeout",  "keepalives_idle",  "keepalives_interval",
        "keepalives_count", "tcp_user_timeout", "application_name",
        "dbname",           "client_encoding",  nullptr};
    std::string timeout; ///< seconds; libpq takes two at least
    std::array<char const*, 9> values;
};

bool is_starting(LIBPQ_PARAMETERS const& server) {
    return PQpingParams(server.NAMES.data(), server.values.data(), 1) == PQPING_REJECT;
}

} // namespace

POSTGRES_CONNECTION::POSTGRES_CONNECTION(std::string const& address, std::string const& shown_as,
                                         PDB_STORE_OPTIONS const& options)
    : m_address(address), m_shown_as(shown_as),
      m_wait(std::clamp(options.wait, std::chrono::milliseconds(1),
                        std::chrono::milliseconds(std::numeric_limits<int>::max()))),
      m_reads_only(options.access == PDB_STORE_OPTIONS::READ) {
    refuse_malformed(address, shown_as);
    // A server that starts is waited for; what else is wrong stays wrong.
    auto const deadline = std::chrono::steady_clock::now() + m_wait;
    std::string reason = connect();
    while (!reason.empty() && std::chrono::steady_clock::now() < deadline
           && is_starting({m_address, m_wait})) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reason = connect();
    }
    if (!reason.empty())
        fail(std::chrono::steady_clock::now() < deadline ? PDB_STORE_ERROR::SYSTEM
                                                         : PDB_STORE_ERROR::BUSY,
             "no connection to the server: " + reason);
}

void POSTGRES_CONNECTION::reconnect() {
    auto const deadline = std::chrono::steady_clock::now() + m_wait;
    for (;;) {
        std::string const reason = connect();
        if (reason.empty())
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            fail(PDB_STORE_ERROR::SYSTEM, "the connection to the server was lost, and there is no "
                                          "other: "
                                              + reason);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::string POSTGRES_CONNECTION::connect() {
    LIBPQ_PARAMETERS const server(m_address, m_wait);
    m_prepared.clear();
    m_connection.reset(PQconnectdbParams(server.NAMES.data(), server.values.data(), 1));
    if (m_connection == nullptr)
        throw std::bad_alloc();
    if (PQstatus(m_connection.get()) != CONNECTION_OK) {
        std::string const reason = on_one_line(PQerrorMessage(m_connection.get()));
        drop();
        return reason;
    }
    PQsetNoticeProcessor(
        m_connection.get(), [](void*, char const*) {}, nullptr);
    try {
        set_up();
    } catch (PDB_STORE_ERROR const& error) {
        if (!is_lost())
            throw;
        return error.what();
    }
    return "";
}

/// Sets what the store relies on in a session, as far as the server knows the setting.
void POSTGRES_CONNECTION::set_up() {
    run("SELECT set_config(wanted.name, wanted.setting, false) FROM (VALUES ('lock_timeout', '"
        + std::to_string(m_wait.count())
        + "ms'), "
          "('default_transaction_isolation', 'read committed'), "
          "('default_transaction_read_only', '"
        + (m_reads_only ? "on" : "off")
        + "'), "
          "('standard_conforming_strings', 'on'), "
          // A scan of a whole table would make every transaction a conflict of every other. The
          // high cost by which scans are avoided would look worth compiling.
          "('enable_seqscan', 'off'), ('enable_bitmapscan', 'off'), ('enable_sort', 'off'), "
          "('jit', 'off')) AS wanted(name, setting) "
          "JOIN pg_settings USING (name)");
    // Saved means on the disk. What waits for even more than that is left as it is.
    run("SELECT set_config(name, 'on', false) FROM pg_settings WHERE name = 'synchronous_commit' "
        "AND setting IN ('off', 'local', 'remote_write')");
}

// ------------------------------------------------------------------------------------------------
// Statements
// ------------------------------------------------------------------------------------------------

ROWS POSTGRES_CONNECTION::checked(PGresult* result) {
    ROWS rows(*this, result);
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_COPY_IN: return rows;
    default: fail(result);
    }
}

ROWS POSTGRES_CONNECTION::run(std::string const& statements) {
    return checked(PQexec(m_connection.get(), statements.c_str()));
}

ROWS POSTGRES_CONNECTION::run(std::string const& statement, FIELDS const& parameters) {
    auto prepared = m_prepared.find(statement);
    if (prepared == m_prepared.end()) {
        std::string const name = "s" + std::to_string(m_prepared.size());
        checked(PQprepare(m_connection.get(), name.c_str(), statement.c_str(), 0, nullptr));
        prepared = m_prepared.emplace(statement, name).first;
    }
    std::vector<char const*> values;
    std::vector<int> lengths;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        values.push_back(parameters[i].data());
        lengths.push_back(static_cast<int>(parameters[i].size()));
    }
    std::vector<int> const formats(parameters.size(), 1);
    return checked(PQexecPrepared(m_connection.get(), prepared->second.c_str(),
                                  static_cast<int>(parameters.size()), values.data(),
                                  lengths.data(), formats.data(), 1));
}

void POSTGRES_CONNECTION::copy(std::string const& statement, std::string_view data) {
    run(statement);
    // What libpq could not take is no end of the COPY, so there is no result to wait for. The next
    // statement, which takes the transaction back, ends it.
    if (PQputCopyData(m_connection.get(), data.data(), static_cast<int>(data.size())) != 1
        || PQputCopyEnd(m_connection.get(), nullptr) != 1)
        fail(nullptr);
    // Only the end says whether it went well.
    checked(PQgetResult(m_connection.get()));
    while (PGresult* const rest = PQgetResult(m_connection.get()))
        checked(rest);
}
