// Stores in files: what the file says and holds, what is refused untouched, formats, locks, and
// failures of the disk.

#include "pdb_store_sys.h"

#include "big_fraction_sys.h"
#include "big_sys.h"
#include "format_1_writer.h"
#include "record.h"
#include "store_places.h"
#include "stored_classes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

// --- A file system of the test's choice ---

namespace {

unsigned long s_file_system = 0; ///< what statfs() says; 0 for the truth
int s_rename_error = 0;          ///< what renameat2() fails with when it has flags; 0 for none
char const* s_rival = nullptr;   ///< the file that takes the new name then, before it fails

} // namespace

/// Takes the place of the C library's function, for the store too.
extern "C" [[gnu::visibility("default")]] int statfs(char const* path,
                                                     struct statfs* out) noexcept {
    if (syscall(SYS_statfs, path, out) != 0)
        return -1;
    if (s_file_system != 0)
        out->f_type = static_cast<decltype(out->f_type)>(s_file_system);
    return 0;
}

/// The same.
extern "C" [[gnu::visibility("default")]] int renameat2(int from_folder, char const* from,
                                                        int to_folder, char const* to,
                                                        unsigned flags) noexcept {
    if (flags == 0 || s_rename_error == 0)
        return static_cast<int>(syscall(SYS_renameat2, from_folder, from, to_folder, to, flags));
    if (s_rival != nullptr)
        rename(s_rival, to);
    errno = s_rename_error;
    return -1;
}

namespace {

std::string content_of(std::string const& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(std::string const& path, std::string const& content) {
    std::ofstream(path, std::ios::binary) << content;
}

/// The rows that a stock SQLite finds, fields separated by |.
std::string query(std::string const& path, std::string const& sql) {
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    std::string rows;
    char* error = nullptr;
    auto const add_row = [](void* out, int count, char** values, char**) {
        for (int i = 0; i < count; ++i)
            *static_cast<std::string*>(out) +=
                std::string(i > 0 ? "|" : "") + (values[i] != nullptr ? values[i] : "NULL");
        *static_cast<std::string*>(out) += '\n';
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), add_row, &rows, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(database);
    return rows;
}

BIG_TIME time_of(long long picoseconds) {
    BIG_TIME time;
    time.set_storage_number(picoseconds);
    return time;
}

std::vector<std::string> files_in(std::string const& folder) {
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

using NAMES = std::vector<std::string>;

class PdbStoreFile : public testing::Test {
protected:
    PDB_STORE open(PDB_STORE_OPTIONS::ACCESS access = PDB_STORE_OPTIONS::CREATE) const {
        PDB_STORE_OPTIONS options;
        options.access = access;
        return PDB_STORE(m_path, options);
    }

    /// Expects that a file is refused with a kind and a text, and stays as it is.
    void expect_refusal(std::string const& content, PDB_STORE_ERROR::KIND kind,
                        std::string const& text) const {
        write_file(m_path, content);
        for (auto const access :
             {PDB_STORE_OPTIONS::CREATE, PDB_STORE_OPTIONS::READ_WRITE, PDB_STORE_OPTIONS::READ})
            EXPECT_TRUE(throws_store_error([&] { open(access); }, kind, text));
        EXPECT_EQ(content_of(m_path), content);
        EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
    }

    TEMPORARY_FOLDER m_folder;
    std::string const m_path = m_folder.path("values.store");
};

// ------------------------------------------------------------------------------------------------
// What a file says and holds
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStoreFile, SaysWhatItIs) {
    open().put("a", BIG_TIME());
    EXPECT_EQ(query(m_path, "PRAGMA application_id"), std::to_string(0x42494753) + '\n');
    EXPECT_EQ(query(m_path, "PRAGMA user_version"), "2\n");
    EXPECT_EQ(query(m_path, "PRAGMA journal_mode"), "delete\n");
    EXPECT_EQ(query(m_path, "SELECT printf('%08x', id), name, size, members FROM big_class"),
              "d16780d1|BIG_TIME|16|\"m_value\" int64, \"m_unit\" int32\n");
    EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"}); // and nothing else is left
}

TEST_F(PdbStoreFile, HasAColumnForEachMember) {
    {
        PDB_STORE store = open();
        store.put("clk", BIG_TIME("2.5 ns", true));
        store.put("f", BIG_FREQUENCY(1000)); // ps
        store.put("half", BIG_FRACTION(1, 2));
        BIG_TIME const times[] = {time_of(-1), time_of(LLONG_MIN), time_of(LLONG_MAX)};
        store.put_array("edges", times, 3);
        BIG_FRACTION const fractions[] = {BIG_FRACTION(3, 2)};
        store.put_array("ratios", fractions, 1);
    }
    EXPECT_EQ(query(m_path, "SELECT hex(name), m_value, m_unit, checksum FROM BIG_TIME_d16780d1"),
              "636C6B|2500|3|-1391423751809730177\n"); // as in docs/records.md
    EXPECT_EQ(query(m_path, "SELECT hex(name), hex(m_value), m_value_real FROM "
                            "BIG_FREQUENCY_4d709ad8"),
              "66|41CDCD6500000000|1000000000.0\n");
    EXPECT_EQ(query(m_path, "SELECT m_numerator, m_denominator, hex(m_value), m_value_real FROM "
                            "BIG_FRACTION_a7a44bef"),
              "1|2|3FE0000000000000|0.5\n");
    // For people
    EXPECT_EQ(query(m_path, "SELECT * FROM BIG_TIME WHERE name = 'clk'"), "clk|2500|3\n");
    EXPECT_EQ(query(m_path, "SELECT * FROM BIG_FRACTION"), "half|1|2|0.5\n");
    EXPECT_EQ(query(m_path, "SELECT * FROM BIG_TIME_elements"),
              "edges|0|-1|0\nedges|1|-9223372036854775808|0\nedges|2|9223372036854775807|0\n");
    EXPECT_EQ(query(m_path, "SELECT name, element, m_numerator, m_denominator, hex(m_value) FROM "
                            "BIG_FRACTION_elements"),
              "ratios|0|3|2|3FF8000000000000\n");
    EXPECT_EQ(query(m_path, "SELECT * FROM BIG_FREQUENCY_elements"), "");
    EXPECT_EQ(query(m_path, "PRAGMA integrity_check"), "ok\n");
}

TEST_F(PdbStoreFile, ViewsShowEveryElement) {
    constexpr int COUNT = 10000;
    {
        std::vector<BIG_TIME> times;
        for (int i = 0; i < COUNT; ++i)
            times.push_back(time_of(i - 5000));
        open().put_array("many", times.data(), times.size());
    }
    EXPECT_EQ(query(m_path, "SELECT count(*), count(DISTINCT element), sum(m_value - element), "
                            "max(element) FROM BIG_TIME_elements"),
              "10000|10000|-50000000|9999\n");
}

TEST_F(PdbStoreFile, NegativeUnitsShowTheirSign) {
    BIG_TIME times[2];
    int const unit = -2;
    std::memcpy(reinterpret_cast<char*>(&times[1]) + 8, &unit, sizeof unit);
    open().put_array("t", times, 2);
    EXPECT_EQ(query(m_path, "SELECT m_unit FROM BIG_TIME_elements"), "0\n-2\n");
}

TEST_F(PdbStoreFile, WhatAnotherProgramChangedIsDamaged) {
    open().put("a", time_of(5));
    query(m_path, "UPDATE BIG_TIME_d16780d1 SET m_value = 6");
    BIG_TIME time;
    try {
        open().get("a", time);
        FAIL();
    } catch (PDB_STORE_ERROR const& error) {
        EXPECT_EQ(error.kind(), PDB_STORE_ERROR::DAMAGED);
        EXPECT_NE(std::string(error.what()).find("does not match its checksum"), std::string::npos)
            << error.what();
    }
}

// ------------------------------------------------------------------------------------------------
// What is refused
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStoreFile, AFileOfSomethingElseIsRefusedUntouched) {
    expect_refusal("", PDB_STORE_ERROR::NOT_A_STORE, "the file is empty, and so no store");
    for (std::string const& content :
         {std::string("xy"), std::string("SQLite format 3\0", 16), std::string(5000, 'x')})
        expect_refusal(content, PDB_STORE_ERROR::NOT_A_STORE,
                       "the file is no SQLite database, and so no store");
    std::filesystem::remove(m_path);
    query(m_path, "CREATE TABLE t (a); PRAGMA user_version=2");
    expect_refusal(content_of(m_path), PDB_STORE_ERROR::NOT_A_STORE,
                   "the file is an SQLite database of another program, and no store");
}

TEST_F(PdbStoreFile, ANewerFormatIsRefusedUntouched) {
    open().put("a", BIG_TIME());
    query(m_path, "PRAGMA user_version=3");
    expect_refusal(content_of(m_path), PDB_STORE_ERROR::NEWER_FORMAT,
                   "the file has format 3, which is newer than format 2 of this version of the "
                   "library");
}

TEST_F(PdbStoreFile, AHeaderThatContradictsItsFormatIsDamaged) {
    open().put("a", BIG_TIME());
    query(m_path, "PRAGMA user_version=1");
    expect_refusal(content_of(m_path), PDB_STORE_ERROR::DAMAGED,
                   "the header does not say what a store's of format 1 says");
    query(m_path, "PRAGMA user_version=2; PRAGMA journal_mode=WAL");
    expect_refusal(content_of(m_path), PDB_STORE_ERROR::DAMAGED,
                   "the header does not say what a store's of format 2 says");
}

TEST_F(PdbStoreFile, WhatIsNoFileIsRefused) {
    EXPECT_STORE_ERROR(open(PDB_STORE_OPTIONS::READ_WRITE), NO_STORE, "there is no such file");
    EXPECT_STORE_ERROR(open(PDB_STORE_OPTIONS::READ), NO_STORE, "there is no such file");
    std::filesystem::create_directory(m_path);
    EXPECT_STORE_ERROR(open(), NOT_A_STORE, "it is no regular file, and so no store");
    std::filesystem::remove(m_path);
    ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0);
    EXPECT_STORE_ERROR(open(), NOT_A_STORE, "it is no regular file, and so no store");
    try {
        PDB_STORE(m_folder.path("no/folder"));
        FAIL();
    } catch (PDB_STORE_ERROR const& error) {
        EXPECT_EQ(error.kind(), PDB_STORE_ERROR::SYSTEM);
    }
}

TEST_F(PdbStoreFile, AddressesThatMakeNoSenseAreRefused) {
    EXPECT_STORE_ERROR(PDB_STORE(""), BAD_ADDRESS, "the address is empty or holds a NUL byte");
    EXPECT_STORE_ERROR(PDB_STORE(std::string("a\0b", 3)), BAD_ADDRESS,
                       "the address is empty or holds a NUL byte");
    EXPECT_STORE_ERROR(PDB_STORE("mysql://host/values"), BAD_ADDRESS,
                       "expected the path of a file, or postgresql://...");
    PDB_STORE_OPTIONS options;
    options.vfs = "none";
    EXPECT_STORE_ERROR(PDB_STORE(m_path, options), BAD_ADDRESS, "SQLite has no VFS \"none\"");
}

TEST_F(PdbStoreFile, AnErrorDoesNotShowAPassword) {
    for (char const* const address :
         {"nosql://me:secret@host/db", "NoSQL://me:secret@host/db",
          "nosql://host/db?password=secret", "nosql://me@host/db?a=b&password=secret&c=d"}) {
        try {
            PDB_STORE store(address);
            FAIL();
        } catch (PDB_STORE_ERROR const& error) {
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("host/db"), std::string::npos) << error.what();
        }
    }
}

TEST_F(PdbStoreFile, AServerMayBeNamedInEitherLetterCase) {
    // Nobody listens there, which libpq says; a library without it says that.
    std::string const rest = "://me:secret@127.0.0.1:1/db";
    std::string const shown_rest = "://me@127.0.0.1:1/db";
    auto const failure_of = [&](std::string const& scheme) {
        try {
            PDB_STORE store(scheme + rest);
        } catch (PDB_STORE_ERROR const& error) {
            EXPECT_EQ(error.store(), scheme + shown_rest);
            return std::pair<int, std::string>(
                error.kind(), std::string(error.what()).substr(("store " + error.store()).size()));
        }
        ADD_FAILURE() << "nothing was thrown";
        return std::pair<int, std::string>();
    };
    auto const expected = failure_of("postgresql");
    EXPECT_NE(expected.second.find("libpq") != std::string::npos,
              expected.second.find("no connection to the server") != std::string::npos)
        << expected.second;
    for (char const* const scheme : {"PostgreSQL", "POSTGRESQL", "postgres", "Postgres"})
        EXPECT_EQ(failure_of(scheme), expected) << scheme;
}

TEST_F(PdbStoreFile, APathIsTakenAsItIs) {
    std::filesystem::path const before = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.path());
    for (char const* const name : {"plain", "file:values?mode=memory", ":memory:", "a b'c\"d%20"}) {
        PDB_STORE(name).put("a", BIG_TIME());
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    std::filesystem::create_symlink("plain", "link");
    EXPECT_TRUE(PDB_STORE("link").erase("a"));
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
    std::filesystem::current_path(before);
}

TEST_F(PdbStoreFile, NetworkFileSystemsAreRefusedUnlessAllowed) {
    struct CASE {
        unsigned long type;
        char const* name;
    };
    CASE const cases[] = {{0x6969, "NFS"},      {0x517b, "SMB"},       {0xff534d42, "CIFS"},
                          {0xfe534d42, "SMB2"}, {0x01021997, "9P"},    {0x5346414f, "AFS"},
                          {0x00c36400, "Ceph"}, {0x0bd00bd0, "Lustre"}};
    PDB_STORE_OPTIONS allowed;
    allowed.allow_network_files = true;
    for (CASE const& c : cases) {
        std::string const text =
            "it lies on a network file system (" + std::string(c.name)
            + "), where locks and syncs cannot be relied on: use a folder of this machine, or a "
              "server (postgresql://...) where many machines share values";
        s_file_system = c.type;
        EXPECT_STORE_ERROR(open(), NETWORK_FILES, text); // which is to be made
        EXPECT_EQ(files_in(m_folder.path()), NAMES());
        PDB_STORE(m_path, allowed).put("a", BIG_TIME());
        EXPECT_STORE_ERROR(open(), NETWORK_FILES, text); // which exists
        std::filesystem::remove(m_path);
    }
    for (unsigned long const type : {0xef53ul, 0x01021994ul, 0x65735546ul}) { // ext4, tmpfs, FUSE
        s_file_system = type;
        EXPECT_NO_THROW(open());
    }
    s_file_system = 0;
}

class PdbStoreNames : public PdbStoreFile {
protected:
    ~PdbStoreNames() override {
        s_rename_error = 0;
        s_rival = nullptr;
    }
};

TEST_F(PdbStoreNames, AStoreIsMadeWhereTheFileSystemCannotRefuseToReplace) {
    for (int const error : {EINVAL, ENOSYS, ENOTSUP}) {
        SCOPED_TRACE(std::strerror(error));
        s_rename_error = error;
        std::filesystem::remove(m_path);
        open().put("a", time_of(5));
        EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
        BIG_TIME time;
        EXPECT_TRUE(open().get("a", time));
    }
}

TEST_F(PdbStoreNames, AStoreThatAnotherProgramMakesMeanwhileIsNotReplacedThere) {
    TEMPORARY_FOLDER const other_folder;
    std::string const other = other_folder.path("other.store");
    PDB_STORE(other).put("a", time_of(5));
    s_rename_error = EINVAL;
    s_rival = other.c_str();
    BIG_TIME time;
    EXPECT_TRUE(open().get("a", time));
    EXPECT_EQ(time.get_time_value(), 5);
    EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
}

TEST_F(PdbStoreNames, AnotherErrorOfRenamingIsReported) {
    s_rename_error = EACCES;
    EXPECT_STORE_ERROR(open(), SYSTEM, "it cannot be made: Permission denied");
    EXPECT_EQ(files_in(m_folder.path()), NAMES());
}

// ------------------------------------------------------------------------------------------------
// Format 1
// ------------------------------------------------------------------------------------------------

void write_format_1(std::string const& path) {
    FORMAT_1_WRITER writer(path);
    writer.run("BEGIN");
    writer.add_class(0xd16780d1);
    writer.put("clk", {2500, 3});
    writer.put(std::string("odd\0'\xff", 6), {1ull << 63, static_cast<CELL>(-1)});
    writer.put_array("none", {});
    std::vector<std::vector<CELL>> elements;
    for (CELL i = 0; i < 5000; ++i) // more than a chunk
        elements.push_back({i * i - 9, i % 15});
    writer.put_array("many", elements);
    writer.add_class(0xa7a44bef);
    writer.put("half", {1, 2, 0x3fe0000000000000});
    writer.put_array("ratios", {{3, 2, 0x7ff0000000000001}});
    writer.run("COMMIT");
}

TEST_F(PdbStoreFile, AnOlderFormatIsBroughtToThePresentOne) {
    write_format_1(m_path);
    ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
    PDB_STORE store = open();
    EXPECT_EQ(query(m_path, "PRAGMA user_version"), "2\n");
    EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
    EXPECT_EQ(std::filesystem::status(m_path).permissions(),
              static_cast<std::filesystem::perms>(0640));
    BIG_TIME time;
    ASSERT_TRUE(store.get("clk", time));
    EXPECT_EQ(time.get_time_value(), 2500);
    ASSERT_TRUE(store.get(std::string("odd\0'\xff", 6), time));
    EXPECT_EQ(time.get_time_value(), LLONG_MIN);
    EXPECT_EQ(time.get_time_unit(), -1);
    std::vector<BIG_TIME> times(1);
    ASSERT_TRUE(store.get_array("none", times));
    EXPECT_EQ(times.size(), 0u);
    ASSERT_TRUE(store.get_array("many", times));
    ASSERT_EQ(times.size(), 5000u);
    for (long long i = 0; i < 5000; ++i) {
        EXPECT_EQ(times[static_cast<std::size_t>(i)].get_time_value(), i * i - 9);
        EXPECT_EQ(times[static_cast<std::size_t>(i)].get_time_unit(), i % 15);
    }
    std::vector<BIG_FRACTION> ratios;
    ASSERT_TRUE(store.get_array("ratios", ratios));
    std::uint64_t const bits[] = {3, 2, 0x7ff0000000000001};
    EXPECT_EQ(std::memcmp(ratios.data(), bits, sizeof bits), 0);
    EXPECT_TRUE(store.check([](std::string const& problem) { ADD_FAILURE() << problem; }));
}

TEST_F(PdbStoreFile, AnOlderFormatIsNotChangedForReading) {
    write_format_1(m_path);
    std::string const before = content_of(m_path);
    EXPECT_STORE_ERROR(open(PDB_STORE_OPTIONS::READ), READ_ONLY,
                       "the file has format 1: open it for writing once, which brings it to format "
                       "2");
    EXPECT_EQ(content_of(m_path), before);
}

TEST_F(PdbStoreFile, AnOlderFormatThatIsDamagedStaysAsItIs) {
    struct CASE {
        char const* change;
        char const* error;
    };
    CASE const cases[] = {
        {"UPDATE BIG_TIME_d16780d1 SET m_value = 2501 WHERE name = x'636c6b'",
         "what \"clk\" holds does not match its checksum"},
        {"UPDATE BIG_TIME_d16780d1_array SET count = 4999 WHERE count = 5000",
         "what \"many\" holds does not match its checksum"},
        {"UPDATE BIG_TIME_d16780d1_element SET m_unit = 0 WHERE element = 4000",
         "what \"many\" holds does not match its checksum"},
        {"DELETE FROM BIG_TIME_d16780d1_element WHERE element = 4999",
         "what \"many\" holds does not match its checksum"},
        {"UPDATE big_class SET size = 17 WHERE name = 'BIG_TIME'",
         "the record of class BIG_TIME does not match its checksum"},
    };
    for (CASE const& c : cases) {
        SCOPED_TRACE(c.change);
        std::filesystem::remove(m_path);
        write_format_1(m_path);
        query(m_path, c.change);
        std::string const before = content_of(m_path);
        EXPECT_STORE_ERROR(open(), DAMAGED, c.error);
        EXPECT_EQ(content_of(m_path), before);
        EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
    }
}

struct OTHER_TIME { // registered in the place of a class of a file
    int m_value = 0;
    bool operator<<(STORE_SEGMENT& segment) {
        segment.begin_object(nullptr, this);
        transfer(segment, "m_value", m_value);
        return segment.end_object();
    }
};

TEST_F(PdbStoreFile, AnOlderFormatWithAClassOfOtherMembersStaysAsItIs) {
    {
        TEST_RECORD<BIG_TIME> const record(0x7e570030);
        FORMAT_1_WRITER(m_path).add_class(0x7e570030);
    }
    std::string const before = content_of(m_path);
    TEST_RECORD<OTHER_TIME> const record(0x7e570030);
    EXPECT_STORE_ERROR(open(), OTHER_MEMBERS,
                       "it holds class BIG_TIME (0x7e570030) with other members: member "
                       "\"m_value\" is int64 there and int32 here");
    EXPECT_EQ(content_of(m_path), before);
    EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
}

TEST_F(PdbStoreFile, ManyMayOpenAnOlderFormatAtOnce) {
    write_format_1(m_path);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { open().put("new " + std::to_string(i), time_of(i)); });
    for (std::thread& thread : threads)
        thread.join();
    PDB_STORE store = open();
    BIG_TIME time;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(store.get("new " + std::to_string(i), time));
    EXPECT_TRUE(store.get("clk", time));
    EXPECT_EQ(files_in(m_folder.path()), NAMES{"values.store"});
}

// ------------------------------------------------------------------------------------------------
// Locks and failures
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStoreFile, AWaitThatIsTooLongNamesTheStore) {
    PDB_STORE writer = open();
    writer.begin();
    writer.put("a", BIG_TIME());
    PDB_STORE_OPTIONS hasty;
    hasty.wait = std::chrono::milliseconds(120);
    PDB_STORE other(m_path, hasty);
    auto const before = std::chrono::steady_clock::now();
    try {
        other.put("b", BIG_TIME());
        FAIL();
    } catch (PDB_STORE_ERROR const& error) {
        EXPECT_EQ(error.kind(), PDB_STORE_ERROR::BUSY);
        EXPECT_EQ(error.what(), "store " + m_path
                                    + ": another program or handle is using it; gave up after 120 "
                                      "ms");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - before, hasty.wait);
    BIG_TIME time;
    EXPECT_FALSE(other.get("a", time)); // readers do not wait for the writer
    writer.commit();
    EXPECT_TRUE(other.get("a", time));
    EXPECT_NO_THROW(other.put("b", BIG_TIME())); // a wait that was too long is no failure
}

TEST_F(PdbStoreFile, AWriterWaitsForReaders) {
    PDB_STORE reader = open();
    reader.put("a", time_of(1));
    reader.begin(false);
    BIG_TIME time;
    reader.get("a", time);
    PDB_STORE_OPTIONS hasty;
    hasty.wait = std::chrono::milliseconds(1);
    PDB_STORE writer(m_path, hasty);
    EXPECT_STORE_ERROR(writer.put("a", time_of(2)), BUSY,
                       "another program or handle is using it; gave up after 1 ms");
    reader.commit();
    EXPECT_TRUE(writer.get("a", time));
    EXPECT_EQ(time.get_time_value(), 1);
    writer.put("a", time_of(2));
}

int s_failing_error = 0; ///< what every write fails with; 0 lets it succeed

ssize_t failing_write(int descriptor, void const* bytes, size_t count, off_t offset) {
    if (s_failing_error == 0)
        return pwrite(descriptor, bytes, count, offset);
    errno = s_failing_error;
    return -1;
}

/// Puts a function in place of what SQLite writes files with.
class FAILING_DISK {
public:
    FAILING_DISK() { set(reinterpret_cast<sqlite3_syscall_ptr>(failing_write)); }
    ~FAILING_DISK() {
        s_failing_error = 0;
        set(nullptr);
    }

private:
    static void set(sqlite3_syscall_ptr function) {
        sqlite3_vfs* const vfs = sqlite3_vfs_find(nullptr);
        for (char const* const name : {"pwrite", "pwrite64"})
            vfs->xSetSystemCall(vfs, name, function);
    }
};

TEST_F(PdbStoreFile, AfterAFailedWriteTheHandleRefusesAllWork) {
    FAILING_DISK const disk;
    for (int const error : {ENOSPC, EIO}) {
        PDB_STORE store = open();
        PDB_STORE other = open();
        store.put("kept", time_of(1));
        s_failing_error = error;
        std::string reason;
        try {
            store.put("lost", time_of(2));
            FAIL();
        } catch (PDB_STORE_ERROR const& failure) {
            EXPECT_EQ(failure.kind(), PDB_STORE_ERROR::SYSTEM);
            reason = failure.what();
            reason.erase(0, ("store " + m_path + ": ").size());
        }
        s_failing_error = 0; // the disk is well again, but nobody knows what is on it
        std::string const text = "this handle refuses all work since writing failed: " + reason
                                 + "; open the store again";
        BIG_TIME time;
        EXPECT_STORE_ERROR(store.put("more", time), FAILED, text);
        EXPECT_STORE_ERROR(store.get("kept", time), FAILED, text);
        EXPECT_STORE_ERROR(store.begin(), FAILED, text);
        EXPECT_STORE_ERROR(store.list({}, [](auto const&) {}), FAILED, text);

        EXPECT_TRUE(other.get("kept", time));
        EXPECT_FALSE(other.get("lost", time));
        PDB_STORE again = open();
        EXPECT_TRUE(again.check([](std::string const& problem) { ADD_FAILURE() << problem; }));
        EXPECT_FALSE(again.get("lost", time));
    }
}

TEST_F(PdbStoreFile, AFailureWithinATransactionEndsTheHandle) {
    FAILING_DISK const disk;
    PDB_STORE store = open();
    store.put("kept", time_of(1));
    store.begin();
    store.put("a", time_of(2));
    s_failing_error = EIO;
    EXPECT_THROW(store.commit(), PDB_STORE_ERROR);
    EXPECT_FALSE(store.in_transaction());
    s_failing_error = 0;
    EXPECT_THROW(store.begin(), PDB_STORE_ERROR);
    PDB_STORE again = open();
    BIG_TIME time;
    EXPECT_FALSE(again.get("a", time));
    EXPECT_TRUE(again.get("kept", time));
}

TEST_F(PdbStoreFile, AFileThatIsReplacedUnderAHandleIsNotWritten) {
    PDB_STORE store = open();
    store.put("a", BIG_TIME());
    std::filesystem::remove(m_path);
    EXPECT_STORE_ERROR(store.put("b", BIG_TIME()), SYSTEM,
                       "the file was moved or replaced while it was open");
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

// ------------------------------------------------------------------------------------------------
// Damage
// ------------------------------------------------------------------------------------------------

TEST_F(PdbStoreFile, AStoreCutAtAPageIsDamaged) {
    {
        PDB_STORE store = open();
        for (int i = 0; i < 300; ++i) {
            if (i == 0)
                store.begin();
            store.put("name " + std::to_string(i), time_of(i));
        }
        store.commit();
    }
    std::string const whole = content_of(m_path);
    for (std::size_t length = 4096; length < whole.size(); length += 4096) {
        write_file(m_path, whole.substr(0, length));
        BIG_TIME time;
        EXPECT_THROW(open().get("name 5", time), PDB_STORE_ERROR) << length;
    }
}

TEST_F(PdbStoreFile, ASealedJournalWithoutRoomForItsHeaderIsDamaged) {
    open().put("a", time_of(1));
    for (char const sector : {'\0', '\x01', '\x23'}) {
        SCOPED_TRACE(int{sector});
        std::string journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        journal.append(20, '\0');
        journal[23] = sector; // the size of a sector, in the last of four bytes
        std::uint64_t const seal = CHECKSUM().add(journal).add(CHECKSUM().value()).value();
        for (int shift = 56; shift >= 0; shift -= 8)
            journal += static_cast<char>(seal >> shift);
        write_file(m_path + "-journal", journal);
        EXPECT_TRUE(throws_store_error(
            [&] { open(); }, PDB_STORE_ERROR::DAMAGED,
            "a program ended while it was writing, and the journal, from which that "
            "would be taken back, does not match its checksum"));
    }
}

TEST_F(PdbStoreFile, CheckTellsEveryThingThatIsWrong) {
    {
        PDB_STORE store = open();
        BIG_TIME const times[3];
        store.put("a", time_of(1));
        store.put("b", BIG_FREQUENCY(1));
        store.put_array("c", times, 3);
    }
    // A page of each table is changed where it is not read by opening.
    for (char const* const table : {"BIG_TIME_d16780d1", "BIG_FREQUENCY_4d709ad8"}) {
        std::size_t const page = std::stoul(query(
            m_path, std::string("SELECT rootpage FROM sqlite_schema WHERE name='") + table + '\''));
        std::string content = content_of(m_path);
        content[page * 4096 - 100] = static_cast<char>(content[page * 4096 - 100] + 1);
        write_file(m_path, content);
    }
    PDB_STORE store = open();
    std::string all;
    EXPECT_FALSE(store.check([&](std::string const& problem) { all += problem + '\n'; }));
    BIG_TIME time;
    EXPECT_THROW(store.get("a", time), PDB_STORE_ERROR);
    std::vector<BIG_TIME> times;
    EXPECT_TRUE(store.get_array("c", times)); // what is not damaged can still be read
    EXPECT_NE(all.find("does not match its checksum"), std::string::npos) << all;
}

} // namespace
