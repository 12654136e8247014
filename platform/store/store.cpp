// Stores: transactions, classes, values and arrays, over whatever engine the address chooses.

#include "pdb_store_sys.h"

#include "mem_sys.h"
#include "store_state.h"
#include "store_text.h"

#include <algorithm>
#include <climits>

// ------------------------------------------------------------------------------------------------
// Addresses
// ------------------------------------------------------------------------------------------------

namespace {

/// The name in front of "://", in lower case; empty when there is none.
std::string scheme_of(std::string_view address) {
    std::size_t const end = address.find("://");
    if (end == std::string_view::npos)
        return "";
    std::string scheme = in_lower_case(address.substr(0, end));
    bool const is_name =
        scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+") == std::string::npos;
    return is_name ? scheme : "";
}

/// An address without its password, which stands behind the user's name or in a parameter:
/// scheme://user:password@host/database?password=...
std::string without_password(std::string const& address) {
    std::string text = address;
    std::string const scheme = scheme_of(address);
    if (scheme.empty())
        return text;
    std::size_t const begin = scheme.size() + 3;
    std::size_t const at = text.rfind('@'); // a password may hold others
    std::size_t const colon = text.find(':', begin);
    if (at != std::string::npos && colon < at)
        text.erase(colon, at - colon);
    constexpr std::string_view PARAMETER = "password=";
    std::size_t parameter = text.find('?');
    while ((parameter = text.find(PARAMETER, parameter)) < text.size()) {
        parameter += PARAMETER.size();
        std::size_t const end = std::min(text.find('&', parameter), text.size());
        text.erase(parameter, end - parameter);
    }
    return text;
}

std::unique_ptr<ENGINE> open_engine(std::string const& address, std::string const& shown_as,
                                    PDB_STORE_OPTIONS const& options, CLASS_CHECK const& check) {
    auto const refuse = [&](std::string const& text) {
        throw PDB_STORE_ERROR(PDB_STORE_ERROR::BAD_ADDRESS, shown_as, text);
    };
    if (address.empty() || address.find('\0') != std::string::npos)
        throw PDB_STORE_ERROR(PDB_STORE_ERROR::BAD_ADDRESS, shown(address),
                              "the address is empty or holds a NUL byte");
    std::string const scheme = scheme_of(address);
    if (scheme.empty())
        return open_sqlite(address, options, check);
    if (scheme == "postgresql" || scheme == "postgres") {
#ifdef BIG_STORE_HAS_POSTGRES
        // libpq knows its schemes in lower case alone.
        return open_postgres(scheme + address.substr(scheme.size()), shown_as, options, check);
#else
        refuse("this library was built without libpq, and so without PostgreSQL");
#endif
    }
    refuse("expected the path of a file, or postgresql://...");
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Opening, and the state of a handle
// ------------------------------------------------------------------------------------------------

PDB_STORE_STATE::PDB_STORE_STATE(std::string const& address, PDB_STORE_OPTIONS const& options)
    : m_address(without_password(address)), m_options(options),
      m_engine(open_engine(
          address, m_address, options,
          [this](std::vector<STORED_CLASS> const& classes) { compare_with_program(classes); })) {}

PDB_STORE_STATE::~PDB_STORE_STATE() {
    abandon();
    m_classes.clear(); // before the engine
}

void PDB_STORE_STATE::fail(PDB_STORE_ERROR::KIND kind, std::string const& text,
                           std::string const& class_name, std::string const& member) const {
    throw PDB_STORE_ERROR(kind, m_address, text).about(class_name, member);
}

void PDB_STORE_STATE::require_no_transaction() const {
    if (m_transaction != NONE)
        fail(PDB_STORE_ERROR::MISUSE, "a transaction is open already");
}

void PDB_STORE_STATE::require_usable(bool writes) const {
    if (!m_failure.empty())
        fail(PDB_STORE_ERROR::FAILED, "this handle refuses all work since writing failed: "
                                          + m_failure + "; open the store again");
    if (m_is_broken)
        fail(PDB_STORE_ERROR::MISUSE,
             "an operation of the transaction failed, so it can only be rolled back");
    if (writes && m_options.access == PDB_STORE_OPTIONS::READ)
        fail(PDB_STORE_ERROR::READ_ONLY, "it was opened for reading");
    if (writes && m_transaction == READING)
        fail(PDB_STORE_ERROR::MISUSE, "the transaction was opened for reading");
}

void PDB_STORE_STATE::note_failure(PDB_STORE_ERROR const& error) {
    if (m_transaction != WRITING || error.kind() != PDB_STORE_ERROR::SYSTEM)
        return;
    std::string const text = error.what();
    m_failure = text.substr(std::min(text.size(), ("store " + m_address + ": ").size()));
}

/// What an error of an operation does to the transaction around it.
void PDB_STORE_STATE::note(PDB_STORE_ERROR const& error, EFFECT effect) {
    note_failure(error);
    switch (error.kind()) {
    case PDB_STORE_ERROR::BAD_NAME:
    case PDB_STORE_ERROR::HOLDS_OTHER:
    case PDB_STORE_ERROR::NAME_TAKEN:
    case PDB_STORE_ERROR::UNREGISTERED_CLASS:
    case PDB_STORE_ERROR::MISUSE:
        if (effect != WRITES_PARTS)
            return;
        break;
    default: break;
    }
    m_is_broken = true;
}

// ------------------------------------------------------------------------------------------------
// Transactions
// ------------------------------------------------------------------------------------------------

void PDB_STORE_STATE::begin(bool writes, bool alone) {
    require_no_transaction();
    require_usable(writes);
    m_transaction = writes ? WRITING : READING;
    try {
        m_engine->begin(writes, alone);
    } catch (PDB_STORE_ERROR const& error) {
        note_failure(error);
        abandon();
        throw;
    }
}

void PDB_STORE_STATE::commit() {
    require_usable(false);
    if (m_transaction == NONE)
        fail(PDB_STORE_ERROR::MISUSE, "no transaction is open");
    try {
        m_engine->commit();
    } catch (PDB_STORE_ERROR const& error) {
        note_failure(error);
        m_transaction = NONE;
        m_classes.clear(); // those that the transaction added are gone
        throw;
    }
    m_transaction = NONE;
}

void PDB_STORE_STATE::rollback() {
    if (m_transaction == NONE)
        fail(PDB_STORE_ERROR::MISUSE, "no transaction is open");
    abandon();
}

void PDB_STORE_STATE::abandon() {
    if (m_transaction == NONE)
        return;
    m_transaction = NONE;
    m_is_broken = false;
    m_classes.clear();
    m_engine->rollback();
}

// ------------------------------------------------------------------------------------------------
// Classes
// ------------------------------------------------------------------------------------------------

namespace {

std::string id_text(std::uint32_t id) {
    std::string text;
    MEM_DETAIL::stl_raw_sprintf(&text, "0x%08x", id);
    return text;
}

/// What the store calls an array or a value in messages: "an array of BIG_TIME", "a BIG_TIME".
std::string kind_text(std::string const& class_name, bool is_array) {
    return (is_array ? "an array of " : "a ") + class_name;
}

} // namespace

PROGRAM_CLASS const& PDB_STORE_STATE::program_class(std::type_info const& type) {
    // A library that is unloaded takes its records along, so what is known of them is checked.
    auto const is_registered = [](PROGRAM_CLASS const& known) {
        return pdb_find_class(known.stored.id) == known.record;
    };
    if (m_last_type != nullptr && *m_last_type == type && is_registered(*m_last_class))
        return *m_last_class;

    auto const records = pdb_registered_classes();
    auto const record =
        std::find_if(records.begin(), records.end(),
                     [&](PDB_THUNK_INFO const* other) { return other->m_type == type; });
    PROGRAM_CLASS found;
    if (record == records.end()) {
        std::string const name = readable_name(type);
        fail(PDB_STORE_ERROR::UNREGISTERED_CLASS, "class " + name + " is not registered", name);
    }
    found.record = *record;
    if (!describe(*found.record, found.stored))
        fail(PDB_STORE_ERROR::BAD_CLASS,
             "the serializer of class " + found.stored.name + " does not transfer an object whole",
             found.stored.name);
    if (found.stored.members.size() > MOST_MEMBERS)
        fail(PDB_STORE_ERROR::BAD_CLASS,
             "class " + found.stored.name + " has " + std::to_string(found.stored.members.size())
                 + " members: at most " + std::to_string(MOST_MEMBERS) + " are kept",
             found.stored.name);
    PROGRAM_CLASS& kept = m_program_classes[found.stored.id];
    for (auto const& known : m_classes)
        known->same = nullptr;
    kept = std::move(found);
    m_last_class = &kept;
    m_last_type = &kept.record->m_type;
    return kept;
}

void PDB_STORE_STATE::require_same(STORED_CLASS const& there, STORED_CLASS const& here) const {
    std::string member;
    std::string const text = difference(there, here, member);
    if (!text.empty())
        fail(PDB_STORE_ERROR::OTHER_MEMBERS,
             "it holds class " + there.name + " (" + id_text(there.id)
                 + ") with other members: " + text,
             there.name, member);
}

void PDB_STORE_STATE::compare_with_program(std::vector<STORED_CLASS> const& classes) const {
    for (STORED_CLASS const& there : classes) {
        PDB_THUNK_INFO const* const record = pdb_find_class(there.id);
        STORED_CLASS here;
        if (record != nullptr && describe(*record, here))
            require_same(there, here);
    }
}

STORE_CLASS* PDB_STORE_STATE::known_class(std::uint32_t id) {
    for (auto const& known : m_classes)
        if (known->stored.id == id)
            return known.get();
    return nullptr;
}

/// Learns of classes that have come into the store; none ever goes.
void PDB_STORE_STATE::read_directory() {
    std::vector<STORED_CLASS> stored = m_engine->classes();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (i < m_classes.size() && m_classes[i]->stored.id == stored[i].id)
            continue;
        auto known = std::make_unique<STORE_CLASS>();
        known->table = m_engine->table(stored[i]);
        known->cells.resize(stored[i].members.size());
        known->stored = std::move(stored[i]);
        m_classes.insert(m_classes.begin() + static_cast<std::ptrdiff_t>(i), std::move(known));
    }
}

STORE_CLASS* PDB_STORE_STATE::find_class(STORED_CLASS const& wanted, PDB_THUNK_INFO const* record) {
    STORE_CLASS* known = known_class(wanted.id);
    if (known == nullptr) {
        read_directory();
        known = known_class(wanted.id);
    }
    if (known != nullptr && (record == nullptr || known->same != record)) {
        require_same(known->stored, wanted);
        known->same = record;
    }
    return known;
}

STORE_CLASS& PDB_STORE_STATE::need_class(STORED_CLASS const& wanted, PDB_THUNK_INFO const* record) {
    if (STORE_CLASS* const known = find_class(wanted, record))
        return *known;
    m_engine->add_class(wanted);
    read_directory();
    return class_with(wanted.id);
}

STORE_CLASS& PDB_STORE_STATE::class_with(std::uint32_t id) {
    if (known_class(id) == nullptr)
        read_directory();
    STORE_CLASS* const known = known_class(id);
    if (known == nullptr)
        fail(PDB_STORE_ERROR::DAMAGED, "it holds something of a class that it does not describe");
    return *known;
}

std::vector<std::uint32_t> PDB_STORE_STATE::class_ids() {
    read_directory();
    std::vector<std::uint32_t> ids;
    for (auto const& known : m_classes)
        ids.push_back(known->stored.id);
    return ids;
}

// ------------------------------------------------------------------------------------------------
// Names, values and arrays
// ------------------------------------------------------------------------------------------------

NAME_RANGE names_with(std::string_view prefix) {
    // The first name behind all that have the prefix is the prefix with its last byte raised by
    // one; a byte that cannot be raised is dropped, and the one in front of it is raised.
    std::string end(prefix);
    while (!end.empty() && end.back() == '\xff')
        end.pop_back();
    if (!end.empty())
        ++end.back();
    return {std::string(prefix), end};
}

void go_behind(NAME_RANGE& range, std::string_view name) {
    range.from = name;
    range.from += '\0'; // the next name in the order of bytes
}

void PDB_STORE_STATE::require_name(std::string_view name) const {
    if (name.empty())
        fail(PDB_STORE_ERROR::BAD_NAME, "a name is empty");
    if (name.size() > PDB_STORE::LONGEST_NAME)
        fail(PDB_STORE_ERROR::BAD_NAME,
             "the name " + shown(name) + " has " + std::to_string(name.size()) + " bytes: at most "
                 + std::to_string(PDB_STORE::LONGEST_NAME) + " are kept");
}

void PDB_STORE_STATE::refuse_other(std::string_view name, std::string const& class_name,
                                   bool is_array) {
    auto const holder = m_engine->find(name);
    if (!holder)
        return;
    std::string const held = class_with(holder->class_id).stored.name;
    fail(PDB_STORE_ERROR::HOLDS_OTHER,
         shown(name) + " holds " + kind_text(held, holder->is_array) + ", not "
             + kind_text(class_name, is_array),
         held);
}

void PDB_STORE_STATE::make_way(std::string_view name, HOLDER const& holder,
                               STORED_CLASS const& wanted, bool is_array) {
    if (holder.class_id != wanted.id)
        refuse_other(name, wanted.name, is_array);
    erase(name, holder);
}

// --- Values ---

void PDB_STORE_STATE::put_value(STORE_CLASS& into, std::string_view name, CELL const* cells) {
    std::uint64_t const checksum = value_checksum(into.stored, name, cells);
    while (auto const holder = into.table->put_value(name, cells, checksum))
        make_way(name, *holder, into.stored, false);
}

void PDB_STORE_STATE::put_values(STORE_CLASS& into, VALUE_BATCH const& batch) {
    while (auto const refusal = into.table->put_values(batch))
        make_way(batch.name(refusal->row), refusal->holder, into.stored, false);
}

namespace {

std::string mismatch(std::string_view name) {
    return "what " + shown(name) + " holds does not match its checksum";
}

} // namespace

bool PDB_STORE_STATE::get_value(STORE_CLASS& from, std::string_view name, CELL* cells) {
    std::uint64_t checksum = 0;
    if (!from.table->get_value(name, cells, checksum))
        return false;
    if (checksum != value_checksum(from.stored, name, cells))
        fail(PDB_STORE_ERROR::DAMAGED, mismatch(name), from.stored.name);
    return true;
}

void PDB_STORE_STATE::verify(STORE_CLASS const& from, VALUE_BATCH const& batch,
                             std::size_t row) const {
    if (batch.checksum(row) != value_checksum(from.stored, batch.name(row), batch.cells(row)))
        fail(PDB_STORE_ERROR::DAMAGED, mismatch(batch.name(row)), from.stored.name);
}

// --- Arrays ---

ARRAY_HEAD PDB_STORE_STATE::begin_array(STORE_CLASS& into, std::string_view name,
                                        std::uint64_t count) {
    ARRAY_HEAD head{into.table->new_array_id(), count, 0};
    head.checksum = array_checksum(into.stored, name, head.id, count);
    while (auto const holder = into.table->put_array(name, head))
        make_way(name, *holder, into.stored, true);
    return head;
}

void PDB_STORE_STATE::put_chunk(STORE_CLASS& into, ARRAY_HEAD const& head, std::uint64_t first,
                                std::string_view elements) {
    into.table->put_chunk(head.id, first, elements,
                          chunk_checksum(into.stored, head.id, first, elements));
}

bool PDB_STORE_STATE::get_array(STORE_CLASS& from, std::string_view name, ARRAY_HEAD& head) {
    if (!from.table->get_array(name, head))
        return false;
    verify(from, name, head);
    return true;
}

void PDB_STORE_STATE::verify(STORE_CLASS const& from, std::string_view name,
                             ARRAY_HEAD const& head) const {
    if (head.checksum != array_checksum(from.stored, name, head.id, head.count))
        fail(PDB_STORE_ERROR::DAMAGED, mismatch(name), from.stored.name);
}

std::uint64_t PDB_STORE_STATE::get_chunk(STORE_CLASS& from, std::string_view name,
                                         ARRAY_HEAD const& head, std::uint64_t first,
                                         std::string& elements) {
    std::uint64_t const count = std::min(elements_in_chunk(from.stored), head.count - first);
    std::uint64_t checksum = 0;
    if (!from.table->get_chunk(head.id, first, elements, checksum)
        || elements.size() != count * from.stored.packed_size()
        || checksum != chunk_checksum(from.stored, head.id, first, elements))
        fail(PDB_STORE_ERROR::DAMAGED,
             "element " + std::to_string(first) + " and those behind it in the array " + shown(name)
                 + " do not match their checksum",
             from.stored.name);
    return count;
}

void PDB_STORE_STATE::erase(std::string_view name, HOLDER const& holder) {
    CLASS_TABLE& table = *class_with(holder.class_id).table;
    ARRAY_HEAD head;
    if (!holder.is_array) {
        table.erase_value(name);
    } else if (table.get_array(name, head)) {
        table.erase_chunks(head.id);
        table.erase_array_head(name);
    }
}

// ------------------------------------------------------------------------------------------------
// PDB_STORE: values
// ------------------------------------------------------------------------------------------------

PDB_STORE::PDB_STORE(std::string const& address, PDB_STORE_OPTIONS const& options)
    : m_state(std::make_unique<PDB_STORE_STATE>(address, options)) {}

PDB_STORE::~PDB_STORE() = default;
PDB_STORE::PDB_STORE(PDB_STORE&&) noexcept = default;
PDB_STORE& PDB_STORE::operator=(PDB_STORE&&) noexcept = default;

namespace {

/// Rows that are read or written at a time.
constexpr std::size_t BATCH_SIZE = 1000;

/// Throws BAD_CLASS unless an object was transferred whole.
void require_whole(bool is_whole, PDB_STORE_STATE const& state, STORED_CLASS const& stored) {
    if (!is_whole)
        state.fail(PDB_STORE_ERROR::BAD_CLASS,
                   "the serializer of class " + stored.name
                       + " did not transfer the members that it transfers of an object in the "
                         "default state",
                   stored.name);
}

} // namespace

void PDB_STORE::put_object(std::string_view name, std::type_info const& type, void const* object) {
    PDB_STORE_STATE& state = *m_state;
    state.run(PDB_STORE_STATE::WRITES, [&] {
        state.require_name(name);
        PROGRAM_CLASS const& own = state.program_class(type);
        STORE_CLASS& into = state.need_class(own.stored, own.record);
        require_whole(save_object(*own.record, own.stored, object, into.cells.data()), state,
                      own.stored);
        state.put_value(into, name, into.cells.data());
    });
}

bool PDB_STORE::get_object(std::string_view name, std::type_info const& type, void* object) {
    PDB_STORE_STATE& state = *m_state;
    bool found = false;
    state.run(PDB_STORE_STATE::READS, [&] {
        state.require_name(name);
        PROGRAM_CLASS const& own = state.program_class(type);
        STORE_CLASS* const from = state.find_class(own.stored, own.record);
        found = from != nullptr && state.get_value(*from, name, from->cells.data());
        if (found)
            require_whole(load_object(*own.record, own.stored, from->cells.data(), object), state,
                          own.stored);
        else
            state.refuse_other(name, own.stored.name, false);
    });
    return found;
}

void PDB_STORE::put_objects(std::type_info const& type, void const* object,
                            std::function<bool(std::string& name)> const& next) {
    PDB_STORE_STATE& state = *m_state;
    state.run(PDB_STORE_STATE::WRITES_PARTS, [&] {
        PROGRAM_CLASS const& own = state.program_class(type);
        STORE_CLASS& into = state.need_class(own.stored, own.record);
        VALUE_BATCH batch;
        std::string name;
        while (next(name)) {
            state.require_name(name);
            require_whole(save_object(*own.record, own.stored, object, into.cells.data()), state,
                          own.stored);
            CELL* const cells = batch.add(name, into.cells.size(),
                                          value_checksum(into.stored, name, into.cells.data()));
            std::copy(into.cells.begin(), into.cells.end(), cells);
            if (batch.size() == BATCH_SIZE) {
                state.put_values(into, batch);
                batch.clear();
            }
        }
        state.put_values(into, batch);
    });
}

void PDB_STORE::visit_objects(std::string_view prefix, std::type_info const& type, void* object,
                              std::function<void(std::string const& name)> const& visit) {
    PDB_STORE_STATE& state = *m_state;
    VALUE_BATCH batch;
    NAME_RANGE range = names_with(prefix);
    std::string name;
    do {
        PROGRAM_CLASS own; // a copy, as the visitor may use other classes
        state.run(PDB_STORE_STATE::READS, [&] {
            own = state.program_class(type);
            batch.clear();
            if (STORE_CLASS* const from = state.find_class(own.stored, own.record)) {
                from->table->read_values(range, BATCH_SIZE, batch);
                for (std::size_t row = 0; row < batch.size(); ++row)
                    state.verify(*from, batch, row);
            }
        });
        for (std::size_t row = 0; row < batch.size(); ++row) {
            name = batch.name(row);
            require_whole(load_object(*own.record, own.stored, batch.cells(row), object), state,
                          own.stored);
            visit(name);
        }
        go_behind(range, name);
    } while (batch.size() == BATCH_SIZE);
}

// ------------------------------------------------------------------------------------------------
// PDB_STORE: arrays
// ------------------------------------------------------------------------------------------------

void PDB_STORE::put_elements(std::string_view name, std::type_info const& type,
                             unsigned long long count,
                             std::function<void const*(unsigned long long index)> const& element) {
    PDB_STORE_STATE& state = *m_state;
    state.run(PDB_STORE_STATE::WRITES, [&] {
        state.require_name(name);
        PROGRAM_CLASS const& own = state.program_class(type);
        STORE_CLASS& into = state.need_class(own.stored, own.record);
        ARRAY_HEAD const head = state.begin_array(into, name, count);
        std::string elements;
        std::uint64_t first = 0;
        while (first < count) {
            std::uint64_t const end =
                std::min(first + elements_in_chunk(own.stored), std::uint64_t{count});
            elements.clear();
            for (std::uint64_t i = first; i < end; ++i) {
                require_whole(save_object(*own.record, own.stored, element(i), into.cells.data()),
                              state, own.stored);
                pack(own.stored, into.cells.data(), elements);
            }
            state.put_chunk(into, head, first, elements);
            first = end;
        }
    });
}

namespace {

/// Loads the elements of a chunk, each into the place that is given for its number in the chunk,
/// and tells when it is there.
template <typename PLACE, typename TELL>
void load_chunk(PDB_STORE_STATE const& state, PROGRAM_CLASS const& own, std::string const& elements,
                std::uint64_t count, PLACE const& place, TELL const& tell) {
    std::vector<CELL> cells(own.stored.members.size());
    std::size_t const size = own.stored.packed_size();
    for (std::uint64_t i = 0; i < count; ++i) {
        unpack(own.stored, elements.data() + i * size, cells.data());
        require_whole(load_object(*own.record, own.stored, cells.data(), place(i)), state,
                      own.stored);
        tell(i);
    }
}

} // namespace

bool PDB_STORE::get_elements(std::string_view name, std::type_info const& type,
                             std::function<void(std::size_t count)> const& make_room,
                             std::function<void*(std::size_t index)> const& element) {
    PDB_STORE_STATE& state = *m_state;
    bool found = false;
    state.run(PDB_STORE_STATE::READS, [&] {
        state.require_name(name);
        PROGRAM_CLASS const& own = state.program_class(type);
        STORE_CLASS* const from = state.find_class(own.stored, own.record);
        ARRAY_HEAD head;
        found = from != nullptr && state.get_array(*from, name, head);
        if (!found) {
            state.refuse_other(name, own.stored.name, true);
            return;
        }
        make_room(head.count);
        std::string elements;
        for (std::uint64_t first = 0; first < head.count;) {
            std::uint64_t const count = state.get_chunk(*from, name, head, first, elements);
            load_chunk(
                state, own, elements, count, [&](std::uint64_t i) { return element(first + i); },
                [](std::uint64_t) {});
            first += count;
        }
    });
    return found;
}

void* PDB_STORE::get_array_block(std::string_view name, std::type_info const& type,
                                 MEM_UTILS_CHUNK_ALLOC* pool, std::size_t& count, std::size_t size,
                                 void (*release)(void* elements)) {
    bool const is_pooled = pool != nullptr && pool->chunk_allocation_is_enabled();
    // A block that is not handed out goes back to the free store.
    std::unique_ptr<void, std::function<void(void*)>> block(
        nullptr, [&](void* elements) { is_pooled ? void() : release(elements); });
    std::size_t loaded = 0;
    bool const found = get_elements(
        name, type,
        [&](std::size_t elements) {
            if (elements > UINT_MAX)
                m_state->fail(PDB_STORE_ERROR::MISUSE,
                              "the array " + shown(name) + " has " + std::to_string(elements)
                                  + " elements, more than one block holds");
            PDB_THUNK_INFO const* const record = m_state->program_class(type).record;
            block.reset(record->m_allocate_array_fn(record, static_cast<unsigned>(elements), pool));
            loaded = elements;
        },
        [&](std::size_t index) -> void* { return static_cast<char*>(block.get()) + index * size; });
    if (found)
        count = loaded;
    return block.release();
}

bool PDB_STORE::visit_elements(std::string_view name, std::type_info const& type, void* element,
                               std::function<void(unsigned long long index)> const& visit) {
    PDB_STORE_STATE& state = *m_state;
    ARRAY_HEAD head;
    std::string elements;
    std::uint64_t first = 0;
    do {
        PROGRAM_CLASS own;
        ARRAY_HEAD now;
        std::uint64_t count = 0;
        bool found = false;
        state.run(PDB_STORE_STATE::READS, [&] {
            state.require_name(name);
            own = state.program_class(type);
            STORE_CLASS* const from = state.find_class(own.stored, own.record);
            found = from != nullptr && state.get_array(*from, name, now);
            if (!found)
                state.refuse_other(name, own.stored.name, true);
            else if (first < now.count && (first == 0 || now.id == head.id))
                count = state.get_chunk(*from, name, now, first, elements);
        });
        if (first == 0) {
            if (!found)
                return false;
            head = now;
        } else if (!found || now.id != head.id || now.count != head.count) {
            state.fail(PDB_STORE_ERROR::CONFLICT,
                       "the array " + shown(name) + " was replaced while it was read");
        }
        load_chunk(
            state, own, elements, count, [&](std::uint64_t) { return element; },
            [&](std::uint64_t i) { visit(first + i); });
        first += count;
    } while (first < head.count);
    return true;
}

// ------------------------------------------------------------------------------------------------
// PDB_STORE: names
// ------------------------------------------------------------------------------------------------

bool PDB_STORE::find(std::string_view name, PDB_STORE_ENTRY& entry) {
    PDB_STORE_STATE& state = *m_state;
    bool found = false;
    state.run(PDB_STORE_STATE::READS, [&] {
        state.require_name(name);
        auto const holder = state.engine().find(name);
        found = holder.has_value();
        if (!found)
            return;
        STORE_CLASS& from = state.class_with(holder->class_id);
        ARRAY_HEAD head;
        head.count = 1;
        found = holder->is_array ? state.get_array(from, name, head)
                                 : state.get_value(from, name, from.cells.data());
        entry = {std::string(name), holder->class_id, from.stored.name, holder->is_array,
                 head.count};
    });
    return found;
}

void PDB_STORE::list(PDB_STORE_SELECTION const& selection,
                     std::function<void(PDB_STORE_ENTRY const&)> const& visit) {
    PDB_STORE_STATE& state = *m_state;
    std::vector<std::uint32_t> ids;
    state.run(PDB_STORE_STATE::READS, [&] { ids = state.class_ids(); });
    for (std::uint32_t const id : ids) {
        if (selection.class_id != 0 && selection.class_id != id)
            continue;
        PDB_STORE_ENTRY entry;
        entry.class_id = id;

        VALUE_BATCH values;
        NAME_RANGE range = names_with(selection.prefix);
        do {
            state.run(PDB_STORE_STATE::READS, [&] {
                STORE_CLASS& from = state.class_with(id);
                entry.class_name = from.stored.name;
                from.table->read_values(range, BATCH_SIZE, values);
                for (std::size_t row = 0; row < values.size(); ++row)
                    state.verify(from, values, row);
            });
            for (std::size_t row = 0; row < values.size(); ++row) {
                entry.name = values.name(row);
                visit(entry);
            }
            go_behind(range, entry.name);
        } while (values.size() == BATCH_SIZE);

        entry.is_array = true;
        std::vector<CLASS_TABLE::NAMED_ARRAY> arrays;
        range = names_with(selection.prefix);
        do {
            state.run(PDB_STORE_STATE::READS, [&] {
                STORE_CLASS& from = state.class_with(id);
                from.table->read_arrays(range, BATCH_SIZE, arrays);
                for (CLASS_TABLE::NAMED_ARRAY const& array : arrays)
                    state.verify(from, array.name, array.head);
            });
            for (CLASS_TABLE::NAMED_ARRAY const& array : arrays) {
                entry.name = array.name;
                entry.count = array.head.count;
                visit(entry);
            }
            go_behind(range, entry.name);
        } while (arrays.size() == BATCH_SIZE);
    }
}

bool PDB_STORE::erase(std::string_view name) {
    PDB_STORE_STATE& state = *m_state;
    bool found = false;
    state.run(PDB_STORE_STATE::WRITES, [&] {
        state.require_name(name);
        auto const holder = state.engine().find(name);
        found = holder.has_value();
        if (found)
            state.erase(name, *holder);
    });
    return found;
}

bool PDB_STORE::rename(std::string_view from, std::string_view to) {
    PDB_STORE_STATE& state = *m_state;
    bool found = false;
    state.run(PDB_STORE_STATE::WRITES, [&] {
        state.require_name(from);
        state.require_name(to);
        auto const holder = state.engine().find(from);
        found = holder.has_value();
        if (!found || from == to)
            return;
        if (state.engine().find(to))
            state.fail(PDB_STORE_ERROR::NAME_TAKEN, "the name " + shown(to) + " is in use");
        STORE_CLASS& held = state.class_with(holder->class_id);
        ARRAY_HEAD head;
        if (!holder->is_array) {
            found = state.get_value(held, from, held.cells.data());
            held.table->erase_value(from);
            state.put_value(held, to, held.cells.data());
        } else if (state.get_array(held, from, head)) {
            head.checksum = array_checksum(held.stored, to, head.id, head.count);
            held.table->erase_array_head(from);
            held.table->put_array(to, head);
        }
    });
    return found;
}

// ------------------------------------------------------------------------------------------------
// PDB_STORE: transactions
// ------------------------------------------------------------------------------------------------

void PDB_STORE::begin(bool writes) {
    m_state->begin(writes, false);
}

void PDB_STORE::commit() {
    m_state->commit();
}

void PDB_STORE::rollback() {
    m_state->rollback();
}

bool PDB_STORE::in_transaction() const noexcept {
    return m_state->in_transaction();
}

void PDB_STORE::transaction(std::function<void()> const& work) {
    m_state->run_alone(true, PDB_STORE_STATE::MOST_ATTEMPTS, work);
}

std::string const& PDB_STORE::address() const noexcept {
    return m_state->address();
}

// ------------------------------------------------------------------------------------------------
// PDB_STORE: checking
// ------------------------------------------------------------------------------------------------

namespace {

/// Reads everything, and tells what is wrong.
class CHECK {
public:
    CHECK(PDB_STORE_STATE& state, std::function<void(std::string const&)> const& problem,
          std::function<void(unsigned long long)> const& progress)
        : m_state(state), m_problem(problem), m_progress(progress) {}

    /// @return whether nothing is wrong
    bool run() {
        attempt([&] { m_state.engine().check([&](std::string const& text) { tell(text); }); });
        attempt([&] {
            for (std::uint32_t const id : m_state.class_ids())
                check_class(m_state.class_with(id));
        });
        return m_is_good;
    }

private:
    void tell(std::string const& text) {
        m_is_good = false;
        m_problem(text);
    }

    /// Does a part of the check. What is damaged there is told, and the next part goes on.
    template <typename PART>
    void attempt(PART const& part) {
        try {
            part();
        } catch (PDB_STORE_ERROR const& error) {
            if (error.kind() != PDB_STORE_ERROR::DAMAGED)
                throw;
            tell(std::string(error.what()).substr(("store " + m_state.address() + ": ").size()));
        }
    }

    void count_record() {
        if (++m_records % 1000 == 0 && m_progress)
            m_progress(m_records);
    }

    void check_class(STORE_CLASS& of) {
        attempt([&] { check_values(of); });
        attempt([&] { check_arrays(of); });
        attempt([&] {
            if (std::uint64_t const strays = of.table->count_stray_chunks())
                tell(std::to_string(strays) + " chunks of class " + of.stored.name
                     + " belong to no array");
        });
    }

    void check_values(STORE_CLASS& of) {
        VALUE_BATCH batch;
        NAME_RANGE range;
        do {
            of.table->read_values(range, BATCH_SIZE, batch);
            for (std::size_t row = 0; row < batch.size(); ++row) {
                attempt([&] { m_state.verify(of, batch, row); });
                count_record();
                go_behind(range, batch.name(row));
            }
        } while (batch.size() == BATCH_SIZE);
    }

    void check_arrays(STORE_CLASS& of) {
        std::vector<CLASS_TABLE::NAMED_ARRAY> arrays;
        NAME_RANGE range;
        do {
            of.table->read_arrays(range, BATCH_SIZE, arrays);
            for (CLASS_TABLE::NAMED_ARRAY const& array : arrays) {
                attempt([&] { check_array(of, array); });
                go_behind(range, array.name);
            }
        } while (arrays.size() == BATCH_SIZE);
    }

    void check_array(STORE_CLASS& of, CLASS_TABLE::NAMED_ARRAY const& array) {
        m_state.verify(of, array.name, array.head);
        std::string elements;
        std::uint64_t first = 0;
        while (first < array.head.count) {
            first += m_state.get_chunk(of, array.name, array.head, first, elements);
            count_record();
        }
        count_record();
    }

    PDB_STORE_STATE& m_state;
    std::function<void(std::string const&)> const& m_problem;
    std::function<void(unsigned long long)> const& m_progress;
    unsigned long long m_records = 0;
    bool m_is_good = true;
};

} // namespace

bool PDB_STORE::check(std::function<void(std::string const&)> const& problem,
                      std::function<void(unsigned long long)> const& progress) {
    bool is_good = true;
    m_state->run(PDB_STORE_STATE::TELLS,
                 [&] { is_good = CHECK(*m_state, problem, progress).run(); });
    return is_good;
}
