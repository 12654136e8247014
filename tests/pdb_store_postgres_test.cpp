// What only a store on a server can meet: lost connections, servers that do not sync, several who
// write at a time, addresses with passwords. That it stores like any other is for pdb_store_test.

#include "big_sys.h"
#include "pdb_store_sys.h"

#include "support/cutting_forwarder.h"
#include "support/postgres_server.h"
#include "support/store_places.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

// --- A libpq that does not take rows ---

namespace {
/// The call for COPY that fails next.
enum COPY_CALL { NO_CALL, COPY_DATA, COPY_END } s_failing_call = NO_CALL;

/// Fails as libpq does: nothing is done, and the connection has a message.
int refuse_rows(PGconn* connection) {
    s_failing_call = NO_CALL;
    PQsendQuery(connection, "SELECT 1"); // which a COPY is in the way of
    return -1;
}
} // namespace

/// Take the place of libpq's functions, for the store too.
extern "C" [[gnu::visibility("default")]] int PQputCopyData(PGconn* connection, char const* bytes,
                                                            int size) {
    if (s_failing_call == COPY_DATA)
        return refuse_rows(connection);
    static auto const original =
        reinterpret_cast<decltype(&PQputCopyData)>(dlsym(RTLD_NEXT, "PQputCopyData"));
    return original(connection, bytes, size);
}

extern "C" [[gnu::visibility("default")]] int PQputCopyEnd(PGconn* connection, char const* error) {
    if (s_failing_call == COPY_END)
        return refuse_rows(connection);
    static auto const original =
        reinterpret_cast<decltype(&PQputCopyEnd)>(dlsym(RTLD_NEXT, "PQputCopyEnd"));
    return original(connection, error);
}

namespace {

using KIND = PDB_STORE_ERROR::KIND;

/// What a failure says, and its kind; fails the test when there is none.
struct FAILURE {
    int kind = -1;
    std::string text;
};

FAILURE failure_of(std::function<void()> const& work) {
    try {
        work();
    } catch (PDB_STORE_ERROR const& error) {
        return {error.kind(), error.what()};
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

class PdbStorePostgres : public testing::Test {
protected:
    PdbStorePostgres() {
        if (m_server.why_not().empty())
            m_schema = m_server.new_schema();
    }

    void SetUp() override {
        if (!m_server.why_not().empty())
            GTEST_SKIP() << m_server.why_not();
    }

    std::string address() const { return m_server.address(m_schema); }
    std::string address_through(CUTTING_FORWARDER const& forwarder) const {
        return m_server.address(m_schema, forwarder.port());
    }
    /// The address as messages show it.
    std::string shown(std::string text) const {
        std::string const secret = std::string(":") + POSTGRES_SERVER::PASSWORD;
        return text.erase(text.find(secret), secret.size());
    }

    std::string ask(std::string const& statements) const {
        return m_server.ask("SET search_path = " + m_schema + "; " + statements);
    }
    /// Everything that the schema holds, as text.
    std::string content() const {
        return m_server.ask("SELECT schema_to_xml('" + m_schema + "', true, false, '')::text");
    }
    /// Ends all sessions of stores, as an administrator may.
    void kill_sessions() const {
        ask("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
            "WHERE application_name = 'big_store'");
    }

    long long counter(std::string const& name = "counter") const {
        PDB_STORE_OPTIONS options;
        options.access = PDB_STORE_OPTIONS::READ;
        PDB_STORE store(address(), options);
        BIG_TIME value;
        return store.get(name, value) ? value.get_time_value() : -1;
    }

    POSTGRES_SERVER& m_server = POSTGRES_SERVER::get();
    std::string m_schema;
};

/// Adds one to a counter, in the transaction that is open.
void count_up(PDB_STORE& store, std::string const& name = "counter") {
    BIG_TIME value;
    store.get(name, value);
    store.put(name, BIG_TIME(value.get_time_value() + 1, BIG_TIME::UNIT_PS));
}

/// Runs work in threads of their own, which are told apart by their numbers.
void in_threads(int count, std::function<void(int)> const& work) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&work, i] {
            try {
                work(i);
            } catch (std::exception const& error) {
                ADD_FAILURE() << "thread " << i << ": " << error.what();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

BIG_TIME picoseconds(long long value) {
    return BIG_TIME(value, BIG_TIME::UNIT_PS);
}

// ------------------------------------------------------------------------------------------------
// What a person sees
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, AnyClientReadsValuesInAViewOfTheClass) {
    PDB_STORE store(address());
    store.put("gate/delay", BIG_TIME("2.5 ns", true));
    store.put("clock", BIG_FREQUENCY(1000));
    BIG_TIME const delays[] = {picoseconds(-1), picoseconds(1ll << 40)};
    store.put_array("delays", delays, 2);

    EXPECT_EQ(ask("SELECT (name, m_value, m_unit)::text FROM \"BIG_TIME\""), "(gate/delay,2500,3)");
    EXPECT_EQ(ask("SELECT (name, m_value)::text FROM \"BIG_FREQUENCY\""), "(clock,1000000000)");
    EXPECT_EQ(ask("SELECT string_agg((name, element, m_value, m_unit)::text, ' ') "
                  "FROM \"BIG_TIME_elements\""),
              "(delays,0,-1,2) (delays,1,1099511627776,2)");
    EXPECT_EQ(ask("SELECT encode(m_value, 'hex') FROM \"BIG_FREQUENCY_4d709ad8\""),
              "41cdcd6500000000");
}

TEST_F(PdbStorePostgres, TheLongestNamesFitAnIndexThatCannotPackThem) {
    std::mt19937 random(5);
    std::string name;
    while (name.size() < PDB_STORE::LONGEST_NAME)
        name += static_cast<char>(random());
    PDB_STORE store(address());
    store.put(name, picoseconds(1));
    BIG_TIME const element;
    store.put_array(name.substr(1) + 'a', &element, 1);
    EXPECT_EQ(counter(name), 1);
}

TEST_F(PdbStorePostgres, ADumpGoesFromAFileToAServerAndBack) {
    TEMPORARY_FOLDER const folder;
    auto const dump_of = [](PDB_STORE& store) {
        std::string text;
        store.dump([&](std::string_view line) { text += line; });
        return text;
    };
    auto const load = [](PDB_STORE& store, std::string const& text) {
        std::istringstream lines(text);
        store.load([&](std::string& line) { return bool(std::getline(lines, line)); });
    };
    PDB_STORE file(folder.path("one"));
    BIG_TIME const times[] = {picoseconds(-1), picoseconds(1ll << 62)};
    file.put_array("times", times, 2);
    file.put(std::string("a\0b", 3), picoseconds(5));
    file.put("clock", BIG_FREQUENCY(3000));
    std::string const text = dump_of(file);
    PDB_STORE server(address());
    load(server, text);
    EXPECT_EQ(dump_of(server), text);
    PDB_STORE other_file(folder.path("other"));
    load(other_file, dump_of(server));
    EXPECT_EQ(dump_of(other_file), text);
}

// ------------------------------------------------------------------------------------------------
// What is no store
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, ASchemaOfAnotherProgramIsLeftAsItIs) {
    ask("CREATE TABLE other (a integer); INSERT INTO other VALUES (1)");
    std::string const before = content();
    FAILURE const failure = failure_of([&] { PDB_STORE store(address()); });
    EXPECT_EQ(failure.kind, KIND::NOT_A_STORE);
    EXPECT_EQ(failure.text, "store " + shown(address()) + ": schema \"" + m_schema
                                + "\" of the database holds other things, such as \"other\", and "
                                  "no store; a store needs a schema of its own");
    EXPECT_EQ(content(), before);
}

TEST_F(PdbStorePostgres, ATableOfAnotherProgramWithTheNameOfTheStoresIsLeftAsItIs) {
    for (char const* const columns : {"(a integer)", "(application text, format integer, id text)",
                                      "(application integer, format text, id text)"}) {
        SCOPED_TRACE(columns);
        ask(std::string("CREATE TABLE big_store ") + columns);
        std::string const before = content();
        EXPECT_EQ(failure_of([&] { PDB_STORE store(address()); }).kind, KIND::NOT_A_STORE);
        EXPECT_EQ(content(), before);
        ask("DROP TABLE big_store");
    }
}

TEST_F(PdbStorePostgres, AStoreOfANewerFormatIsLeftAsItIs) {
    { PDB_STORE store(address()); }
    ask("UPDATE big_store SET format = 2");
    std::string const before = content();
    FAILURE const failure = failure_of([&] { PDB_STORE store(address()); });
    EXPECT_EQ(failure.kind, KIND::NEWER_FORMAT);
    EXPECT_EQ(failure.text, "store " + shown(address())
                                + ": the store has format 2, which is newer than format 1 of this "
                                  "version of the library");
    EXPECT_EQ(content(), before);
}

TEST_F(PdbStorePostgres, AnEmptySchemaOrNoneIsNoStore) {
    PDB_STORE_OPTIONS options;
    options.access = PDB_STORE_OPTIONS::READ_WRITE;
    EXPECT_EQ(failure_of([&] { PDB_STORE store(address(), options); }).kind, KIND::NO_STORE);
    options.access = PDB_STORE_OPTIONS::CREATE;
    EXPECT_EQ(failure_of([&] { PDB_STORE store(m_server.address("nowhere"), options); }).kind,
              KIND::NO_STORE);
}

TEST_F(PdbStorePostgres, SeveralThatMakeAStoreAtATimeMakeOne) {
    in_threads(4, [&](int i) {
        PDB_STORE store(address());
        store.put("name " + std::to_string(i), picoseconds(i));
    });
    EXPECT_EQ(ask("SELECT count(*) FROM big_store"), "1");
    EXPECT_EQ(ask("SELECT count(*) FROM \"BIG_TIME\""), "4");
}

// ------------------------------------------------------------------------------------------------
// Addresses
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, NoMessageHoldsThePassword) {
    std::string const server = "@127.0.0.1:" + std::to_string(m_server.port());
    struct CASE {
        char const* why;
        std::string address;
        KIND kind;
    };
    // The password is "hush", or begins and ends with it.
    CASE const CASES[] = {
        {"wrong password", "postgresql://big:hush" + server + "/postgres", KIND::SYSTEM},
        {"wrong user", "postgres://nobody:hush" + server + "/postgres", KIND::SYSTEM},
        {"wrong database", "postgresql://big:hush" + server + "/none", KIND::SYSTEM},
        {"no server", "postgresql://big:hush@127.0.0.1:1/postgres", KIND::SYSTEM},
        {"as an option", "postgresql://127.0.0.1:1/postgres?user=big&password=hush", KIND::SYSTEM},
        {"as an option of the key", "postgresql://127.0.0.1:1/?sslpassword=hush", KIND::SYSTEM},
        {"a slash in it", "postgresql://big:hush/hush" + server + "/postgres", KIND::BAD_ADDRESS},
        {"a ? in it", "postgresql://big:hush?hush" + server + "/postgres", KIND::BAD_ADDRESS},
        {"a # in it", "postgresql://big:hush#hush" + server + "/postgres", KIND::SYSTEM},
        {"an @ in it", "postgresql://big:hush@hush" + server + "/postgres", KIND::BAD_ADDRESS},
        {"a bare % in it", "postgresql://big:hush%zzhush" + server + "/", KIND::BAD_ADDRESS},
        {"unknown option", "postgresql://big:hush" + server + "/?hash=1", KIND::BAD_ADDRESS},
        {"no port", "postgresql://big:hush@127.0.0.1:port/", KIND::SYSTEM},
    };
    for (CASE const& c : CASES) {
        SCOPED_TRACE(c.why);
        FAILURE const failure = failure_of([&] { PDB_STORE store(c.address); });
        EXPECT_EQ(failure.kind, c.kind) << failure.text;
        EXPECT_EQ(failure.text.find("hush"), std::string::npos) << failure.text;
        EXPECT_EQ(failure.text.find('\n'), std::string::npos) << failure.text;
    }
}

TEST_F(PdbStorePostgres, ASchemaMayHaveAnyName) {
    m_server.ask("CREATE SCHEMA \"it's a \"\"test\"\"\"");
    PDB_STORE store(m_server.address("%22it's%5C%20a%5C%20%22%22test%22%22%22"));
    BIG_TIME const times[] = {picoseconds(1), picoseconds(2)};
    store.put_array("times", times, 2);
    std::vector<BIG_TIME> elements;
    EXPECT_TRUE(store.get_array("times", elements));
    EXPECT_EQ(elements.size(), 2u);
    EXPECT_EQ(m_server.ask("SELECT count(*) FROM \"it's a \"\"test\"\"\".big_class"), "1");
}

TEST_F(PdbStorePostgres, TheAddressOfAStoreDoesNotTellThePassword) {
    PDB_STORE store(address());
    EXPECT_EQ(store.address(), shown(address()));
}

TEST_F(PdbStorePostgres, AMessageOfTheServerIsPassedOn) {
    std::string const nowhere = "postgresql://big:" + std::string(POSTGRES_SERVER::PASSWORD)
                                + "@127.0.0.1:" + std::to_string(m_server.port()) + "/none";
    FAILURE const failure = failure_of([&] { PDB_STORE store(nowhere); });
    EXPECT_NE(failure.text.find("database \"none\" does not exist"), std::string::npos)
        << failure.text;
}

// ------------------------------------------------------------------------------------------------
// Waiting
// ------------------------------------------------------------------------------------------------

/// A session beside the stores.
class SESSION {
public:
    explicit SESSION(std::string const& address) : m_connection(::PQconnectdb(address.c_str())) {}
    ~SESSION() { ::PQfinish(m_connection); }
    SESSION(SESSION const&) = delete;
    SESSION& operator=(SESSION const&) = delete;

    void run(char const* statements) {
        PGresult* const result = ::PQexec(m_connection, statements);
        EXPECT_NE(::PQresultStatus(result), PGRES_FATAL_ERROR) << ::PQerrorMessage(m_connection);
        ::PQclear(result);
    }

private:
    PGconn* m_connection;
};

TEST_F(PdbStorePostgres, WhoWaitsTooLongIsToldForWhichStore) {
    PDB_STORE_OPTIONS options;
    options.wait = std::chrono::milliseconds(100);
    PDB_STORE store(address(), options);
    store.put("a", picoseconds(1));

    SESSION other(address());
    struct CASE {
        char const* why;
        char const* statement;
    };
    CASE const CASES[] = {
        {"the store", "LOCK TABLE big_store IN EXCLUSIVE MODE"},
        {"a row", "UPDATE \"BIG_TIME_d16780d1\" SET m_value = 5"},
    };
    for (CASE const& c : CASES) {
        SCOPED_TRACE(c.why);
        other.run("BEGIN");
        other.run(c.statement);
        FAILURE const failure = failure_of([&] { store.put("a", picoseconds(2)); });
        EXPECT_EQ(failure.kind, KIND::BUSY);
        EXPECT_EQ(failure.text,
                  "store " + shown(address())
                      + ": another program or handle is using it; gave up after 100 ms");
        EXPECT_EQ(counter("a"), 1) << "who reads need not wait";
        other.run("ROLLBACK");
    }
    store.put("a", picoseconds(3));
    EXPECT_EQ(counter("a"), 3);
}

// ------------------------------------------------------------------------------------------------
// Saved means on the disk
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, AServerThatDoesNotSyncIsOnlyRead) {
    { PDB_STORE(address()).put("a", picoseconds(1)); }
    m_server.ask("ALTER SYSTEM SET fsync = off");
    m_server.ask("SELECT pg_reload_conf()");
    while (m_server.ask("SHOW fsync") == "on") // until the server has seen to it
        ;
    FAILURE const failure = failure_of([&] { PDB_STORE store(address()); });
    EXPECT_EQ(counter("a"), 1);
    m_server.ask("ALTER SYSTEM RESET fsync");
    m_server.ask("SELECT pg_reload_conf()");
    while (m_server.ask("SHOW fsync") == "off")
        ;
    EXPECT_EQ(failure.kind, KIND::SYSTEM);
    EXPECT_EQ(failure.text, "store " + shown(address())
                                + ": the server runs with fsync = off, so what it saves may not "
                                  "reach the disk: turn that on, or open the store for reading");
}

TEST_F(PdbStorePostgres, CommitsAreSyncedThoughTheServerDoesNotByItself) {
    PDB_STORE(address()).put("a", picoseconds(1));
    // Each change of the value notes how its commit is going to be.
    ask("CREATE TABLE noted (setting text); "
        "CREATE FUNCTION note() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN INSERT INTO "
        + m_schema
        + ".noted VALUES (current_setting(''synchronous_commit'')); RETURN new; END'; "
          "CREATE TRIGGER noting BEFORE UPDATE ON \"BIG_TIME_d16780d1\" "
          "FOR EACH ROW EXECUTE FUNCTION note()");
    for (std::string const setting : {"off", "local", "remote_write", "on", "remote_apply"}) {
        PDB_STORE(address() + "%20-csynchronous_commit%3D" + setting).put("a", picoseconds(2));
        std::string const expected = setting == "remote_apply" ? "remote_apply" : "on";
        EXPECT_EQ(ask("SELECT string_agg(setting, ' ') FROM noted"), expected) << setting;
        ask("DELETE FROM noted");
    }
}

// ------------------------------------------------------------------------------------------------
// Lost connections
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, AnIdleSessionThatWasEndedIsReplaced) {
    PDB_STORE store(address());
    for (int i = 1; i <= 3; ++i) {
        kill_sessions();
        count_up(store);
        EXPECT_EQ(counter(), i);
    }
    std::string name = "b";
    store.put_each<BIG_TIME>([&](std::string& next, BIG_TIME&) {
        next = name;
        return !std::exchange(name, "").empty();
    });
    kill_sessions(); // and the temporary table with it
    name = "c";
    store.put_each<BIG_TIME>([&](std::string& next, BIG_TIME&) {
        next = name;
        return !std::exchange(name, "").empty();
    });
    EXPECT_EQ(counter("c"), 0);
}

TEST_F(PdbStorePostgres, ATransactionWhoseSessionIsEndedRunsAgain) {
    PDB_STORE store(address());
    int runs = 0;
    store.transaction([&] {
        count_up(store);
        if (++runs < 3)
            kill_sessions();
        count_up(store, "other");
    });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(counter("other"), 1);
}

TEST_F(PdbStorePostgres, ATransactionThatIsOpenedByHandIsNotAppliedWhenItsSessionIsEnded) {
    PDB_STORE store(address());
    store.put("counter", picoseconds(7));
    store.begin();
    count_up(store);
    kill_sessions();
    EXPECT_EQ(failure_of([&] { store.commit(); }).kind, KIND::CONFLICT);
    EXPECT_FALSE(store.in_transaction());
    EXPECT_EQ(counter(), 7);
    count_up(store); // the handle goes on
    EXPECT_EQ(counter(), 8);
}

TEST_F(PdbStorePostgres, ADumpThatIsInterruptedIsNotBegunAgain) {
    PDB_STORE store(address());
    int count = 0;
    store.put_each<BIG_TIME>([&](std::string& name, BIG_TIME&) {
        name = std::to_string(count);
        return count++ < 1500;
    });
    int lines = 0;
    FAILURE const failure = failure_of([&] {
        store.dump([&](std::string_view) {
            if (lines++ == 10)
                kill_sessions();
        });
    });
    EXPECT_EQ(failure.kind, KIND::CONFLICT) << failure.text;
    EXPECT_LT(lines, 1500);
}

TEST_F(PdbStorePostgres, RowsThatLibpqDoesNotTakeAreAnError) {
    for (COPY_CALL const call : {COPY_DATA, COPY_END}) {
        SCOPED_TRACE(call == COPY_DATA ? "PQputCopyData" : "PQputCopyEnd");
        PDB_STORE store(address());
        store.put("name", picoseconds(1));
        s_failing_call = call;
        FAILURE const failure = failure_of([&] {
            bool is_left = true;
            store.put_each<BIG_TIME>([&](std::string& name, BIG_TIME& time) {
                name = "name";
                time = picoseconds(2);
                return std::exchange(is_left, false);
            });
        });
        EXPECT_EQ(failure.kind, KIND::SYSTEM);
        EXPECT_EQ(failure.text,
                  "store " + shown(address()) + ": another command is already in progress");
        BIG_TIME time;
        EXPECT_EQ(failure_of([&] { store.get("name", time); }).kind, KIND::FAILED);
        EXPECT_TRUE(PDB_STORE(address()).get("name", time));
        EXPECT_EQ(time.get_time_value(), 1);
    }
}

TEST_F(PdbStorePostgres, ATransactionWhoseCommitHasNoAnswerIsAppliedOnce) {
    CUTTING_FORWARDER forwarder(m_server.port());
    PDB_STORE store(address_through(forwarder));
    store.put("counter", picoseconds(0));
    struct CASE {
        char const* why;
        CUTTING_FORWARDER::CUT cut;
        char const* words;
        int connections;
        int runs; ///< 0: it cannot be told
    };
    CASE const CASES[] = {
        {"COMMIT is lost", CUTTING_FORWARDER::BEFORE, "COMMIT", 1, 2},
        {"its answer is lost", CUTTING_FORWARDER::BEHIND, "COMMIT", 1, 1},
        {"either is lost", CUTTING_FORWARDER::AT_ONCE, "COMMIT", 1, 0},
        {"COMMIT is lost thrice", CUTTING_FORWARDER::BEFORE, "COMMIT", 3, 4},
        {"either is lost, six times", CUTTING_FORWARDER::AT_ONCE, "COMMIT", 6, 0},
    };
    long long expected = 0;
    for (CASE const& c : CASES) {
        SCOPED_TRACE(c.why);
        forwarder.cut(c.cut, c.words, c.connections);
        int runs = 0;
        store.transaction([&] {
            ++runs;
            count_up(store);
        });
        if (c.runs != 0) {
            EXPECT_EQ(runs, c.runs);
            EXPECT_EQ(forwarder.cuts_left(), 0);
        }
        forwarder.cut_no_more();
        EXPECT_EQ(counter(), ++expected);
    }
}

TEST_F(PdbStorePostgres, AQuestionWhetherItWasAppliedThatHasNoAnswerIsAskedAgain) {
    CUTTING_FORWARDER forwarder(m_server.port());
    PDB_STORE store(address_through(forwarder));
    store.put("counter", picoseconds(0));
    // COMMIT itself is swallowed, so the transaction is not applied, and the answers to the first
    // two questions are lost, after which the server has a row that says so.
    int runs = 0;
    store.transaction([&] {
        count_up(store);
        if (++runs == 1)
            forwarder.cut(CUTTING_FORWARDER::BEFORE, "COMMIT");
    });
    EXPECT_EQ(runs, 2);
    forwarder.cut(CUTTING_FORWARDER::BEHIND, "COMMIT");
    forwarder.cut(CUTTING_FORWARDER::BEHIND, "ON CONFLICT (session", 2);
    store.put("counter", picoseconds(2));
    EXPECT_EQ(forwarder.cuts_left(), 0);
    EXPECT_EQ(counter(), 2);
}

TEST_F(PdbStorePostgres, WhatCannotBeFoundOutIsSaidAndEndsTheHandle) {
    CUTTING_FORWARDER forwarder(m_server.port());
    PDB_STORE_OPTIONS options;
    options.wait = std::chrono::milliseconds(300);
    PDB_STORE store(address_through(forwarder), options);
    store.put("counter", picoseconds(0));
    forwarder.refuse_behind_cut();
    forwarder.cut(CUTTING_FORWARDER::BEHIND, "COMMIT");
    FAILURE const failure = failure_of([&] { store.put("counter", picoseconds(1)); });
    EXPECT_EQ(failure.kind, KIND::SYSTEM);
    EXPECT_NE(failure.text.find("the connection to the server was lost while a transaction was "
                                "being applied, and whether it was is not known"),
              std::string::npos)
        << failure.text;
    EXPECT_EQ(failure.text.find(POSTGRES_SERVER::PASSWORD), std::string::npos) << failure.text;
    EXPECT_EQ(failure_of([&] { count_up(store); }).kind, KIND::FAILED);
    EXPECT_EQ(counter(), 1);
}

TEST_F(PdbStorePostgres, NothingIsLeftOfTransactionsThatEndedWell) {
    {
        PDB_STORE store(address());
        for (int i = 0; i < 105; ++i) // which takes a hundred of them away
            store.put("a", picoseconds(i));
        EXPECT_EQ(ask("SELECT count(*) FROM big_commit"), "5");
    }
    EXPECT_EQ(ask("SELECT count(*) FROM big_commit"), "0");
    // A program that was killed leaves them, and somebody removes them much later.
    ask("INSERT INTO big_commit VALUES ('killed', 1, true, now() - interval '29 days'), "
        "('killed', 2, true, now() - interval '31 days')");
    { PDB_STORE store(address()); }
    EXPECT_EQ(ask("SELECT string_agg(number::text, ' ') FROM big_commit"), "1");
}

// ------------------------------------------------------------------------------------------------
// Several who write
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, ThreadsThatCountLoseNothing) {
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 20;
    in_threads(THREADS, [&](int) {
        PDB_STORE store(address());
        for (int round = 0; round < ROUNDS; ++round)
            store.transaction([&] {
                count_up(store, "one");
                count_up(store, "two");
            });
    });
    EXPECT_EQ(counter("one"), THREADS * ROUNDS);
    EXPECT_EQ(counter("two"), THREADS * ROUNDS);
}

TEST_F(PdbStorePostgres, ProcessesThatCountLoseNothing) {
    constexpr int PROCESSES = 3;
    constexpr int ROUNDS = 20;
    std::vector<pid_t> processes;
    for (int i = 0; i < PROCESSES; ++i) {
        processes.push_back(::fork());
        if (processes.back() == 0) {
            try {
                PDB_STORE store(address());
                for (int round = 0; round < ROUNDS; ++round)
                    store.transaction([&] { count_up(store); });
            } catch (std::exception const& error) {
                std::fprintf(stderr, "%s\n", error.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t const process : processes) {
        int status = 0;
        ::waitpid(process, &status, 0);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(counter(), PROCESSES * ROUNDS);
}

TEST_F(PdbStorePostgres, WhoSavesManyIsNotInterruptedByOthers) {
    PDB_STORE(address()).put("clock", BIG_FREQUENCY(1000));
    std::atomic<bool> ends = false;
    in_threads(2, [&](int thread) {
        PDB_STORE store(address());
        if (thread == 0) {
            for (int i = 1; !ends; ++i)
                store.put("many " + std::to_string(i % 100), BIG_FREQUENCY(i));
            return;
        }
        for (int round = 0; round < 3; ++round) {
            int count = 0;
            EXPECT_NO_THROW(store.put_each<BIG_TIME>([&](std::string& name, BIG_TIME& value) {
                name = "many values " + std::to_string(count);
                value = picoseconds(count);
                return count++ < 2500;
            }));
        }
        ends = true;
    });
    EXPECT_EQ(ask("SELECT count(*) FROM \"BIG_TIME\""), "2500");
}

TEST_F(PdbStorePostgres, ANameThatTwoTransactionsGiveToTwoClassesIsHeldByOne) {
    PDB_STORE one(address());
    PDB_STORE other(address());
    one.put("time", picoseconds(1)); // so that both classes are there
    one.put("clock", BIG_FREQUENCY(1));
    one.begin();
    other.begin();
    one.put("x", picoseconds(1));
    other.put("x", BIG_FREQUENCY(1));
    one.commit();
    EXPECT_EQ(failure_of([&] { other.commit(); }).kind, KIND::CONFLICT);
    EXPECT_EQ(failure_of([&] { other.put("x", BIG_FREQUENCY(1)); }).kind, KIND::HOLDS_OTHER);
}

TEST_F(PdbStorePostgres, ANameThatTwoTransactionsGiveToTwoNewClassesIsHeldByOne) {
    PDB_STORE one(address());
    PDB_STORE other(address());
    one.begin();
    other.begin();
    one.put("x", picoseconds(1));
    std::string outcome;
    std::thread waits([&] { // for the first, which adds a class too
        try {
            other.put("x", BIG_FREQUENCY(1));
            other.commit();
        } catch (PDB_STORE_ERROR const& error) {
            outcome = error.kind() == KIND::CONFLICT ? "conflict" : error.what();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    one.commit();
    waits.join();
    EXPECT_EQ(outcome, "conflict");
    EXPECT_EQ(counter("x"), 1);
}

// ------------------------------------------------------------------------------------------------
// Rights, and damage
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStorePostgres, WhoMayOnlyReadReads) {
    PDB_STORE(address()).put("a", picoseconds(1));
    m_server.ask("CREATE ROLE reader LOGIN PASSWORD 'x'; GRANT USAGE ON SCHEMA " + m_schema
                 + " TO reader; GRANT SELECT ON ALL TABLES IN SCHEMA " + m_schema + " TO reader");
    std::string reader = address();
    reader.replace(reader.find("big:"), reader.find('@') - reader.find("big:"), "reader:x");
    PDB_STORE_OPTIONS options;
    options.access = PDB_STORE_OPTIONS::READ;
    {
        PDB_STORE store(reader, options);
        BIG_TIME value;
        EXPECT_TRUE(store.get("a", value));
        EXPECT_EQ(value.get_time_value(), 1);
        EXPECT_TRUE(store.check([](std::string const& problem) { ADD_FAILURE() << problem; }));
        EXPECT_EQ(failure_of([&] { store.put("a", value); }).kind, KIND::READ_ONLY);
    }
    EXPECT_EQ(failure_of([&] { PDB_STORE(reader).put("a", picoseconds(2)); }).kind, KIND::SYSTEM);
    m_server.ask("DROP OWNED BY reader; DROP ROLE reader");
}

TEST_F(PdbStorePostgres, WhatSomebodyChangedInATableIsDamagedOrOfNoEffect) {
    PDB_STORE store(address());
    BIG_TIME const times[] = {picoseconds(1), picoseconds(2)};
    store.put("a", picoseconds(1));
    store.put("f", BIG_FREQUENCY(3000));
    store.put_array("times", times, 2);
    auto const read = [&] {
        BIG_TIME time;
        BIG_FREQUENCY frequency;
        std::vector<BIG_TIME> elements;
        if (!store.get("a", time) || !store.get("f", frequency)
            || !store.get_array("times", elements))
            return std::string("missing");
        return std::to_string(time.get_time_value()) + ' ' + std::to_string(frequency.get_value())
               + ' ' + std::to_string(elements[1].get_time_value());
    };
    std::string const good = read();

    struct CASE {
        char const* change;
        char const* back;
        bool is_damaged;
        char const* problem; ///< what check() says
    };
    CASE const CASES[] = {
        {"UPDATE \"BIG_TIME_d16780d1\" SET m_value = 2",
         "UPDATE \"BIG_TIME_d16780d1\" SET m_value = 1", true,
         "what \"a\" holds does not match its checksum"},
        {"UPDATE \"BIG_FREQUENCY_4d709ad8\" SET m_value = '\\x00'",
         "UPDATE \"BIG_FREQUENCY_4d709ad8\" SET m_value = float8send(m_value_real)", true,
         "column \"m_value\" holds something of another type"},
        {"UPDATE \"BIG_FREQUENCY_4d709ad8\" SET m_value_real = 0.2",
         "UPDATE \"BIG_FREQUENCY_4d709ad8\" SET m_value_real = 1e12::float8 / 3000", false,
         "column m_value_real of what \"f\" holds is not the number in m_value"},
        {"UPDATE \"BIG_TIME_d16780d1_array\" SET count = 3",
         "UPDATE \"BIG_TIME_d16780d1_array\" SET count = 2", true,
         "what \"times\" holds does not match its checksum"},
        {"UPDATE \"BIG_TIME_d16780d1_chunk\" SET first = 1",
         "UPDATE \"BIG_TIME_d16780d1_chunk\" SET first = 0", true,
         "element 0 and those behind it in the array \"times\" do not match their checksum"},
        {"INSERT INTO \"BIG_FREQUENCY_4d709ad8\" (name, m_value, m_value_real, checksum) "
         "SELECT 'a', m_value, m_value_real, checksum FROM \"BIG_FREQUENCY_4d709ad8\"",
         "DELETE FROM \"BIG_FREQUENCY_4d709ad8\" WHERE name = 'a'", false,
         "the name \"a\" holds two things"},
        {"ALTER TABLE \"BIG_TIME_d16780d1\" RENAME m_value TO other",
         "ALTER TABLE \"BIG_TIME_d16780d1\" RENAME other TO m_value", true,
         "the server says: column \"m_value\" does not exist (SQLSTATE 42703)"},
    };
    for (CASE const& c : CASES) {
        SCOPED_TRACE(c.change);
        ask(c.change);
        if (c.is_damaged)
            EXPECT_EQ(failure_of(read).kind, KIND::DAMAGED);
        else
            EXPECT_EQ(read(), good);
        std::vector<std::string> problems;
        EXPECT_FALSE(store.check([&](std::string const& text) { problems.push_back(text); }));
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << testing::PrintToString(problems);
        ask(c.back);
        EXPECT_TRUE(store.check([](std::string const& problem) { ADD_FAILURE() << problem; }));
        EXPECT_EQ(read(), good);
    }

    ask("UPDATE big_class SET size = 17 WHERE name = 'BIG_TIME'");
    EXPECT_EQ(failure_of([&] { PDB_STORE again(address()); }).kind, KIND::DAMAGED);
}

} // namespace
