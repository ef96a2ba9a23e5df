#include "engine/settings_db_rows.h"

#include <bit>
#include <limits>

namespace dt::settings_db {

namespace {

std::optional<Type> parseType(std::string_view name) {
  if (name == "int") return Type::Int;
  if (name == "float") return Type::Float;
  if (name == "string") return Type::String;
  return std::nullopt;
}

// FNV-1a, 64 bits: every single changed byte changes the sum (each step is a bijection of the
// state), and wider damage goes unseen with a chance of about 2^-64.
class Fnv1a {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Little-endian, whatever the machine, so that a file moved between machines still checks.
  void number(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const unsigned char b = static_cast<unsigned char>(v >> (8 * i));
      bytes(&b, 1);
    }
  }
  // Length first, so that a key's end cannot be moved into its value.
  void text(std::string_view s) {
    number(s.size(), 8);
    bytes(s.data(), s.size());
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

const char* typeName(Type type) {
  switch (type) {
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::String:
      return "string";
  }
  return "?";
}

std::string quoteKey(std::string_view key) {
  std::string s;
  s.reserve(key.size() + 2);
  s += '"';
  s += key;
  s += '"';
  return s;
}

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // An empty view may have a null data pointer, which SQLite would bind as NULL rather than "".
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// `value` has no declared type, so SQLite applies no affinity and keeps exactly what was bound:
// an INTEGER for an int, TEXT for a string, and for a float its IEEE-754 bit pattern as an
// INTEGER (a REAL would turn NaN into NULL and could store -0.0 as the integer 0).
int bindEntry(sqlite3_stmt* stmt, int first, std::string_view key, const Value& value) {
  int rc = sqlite3_bind_text(stmt, first, typeName(typeOf(value)), -1, SQLITE_STATIC);
  if (rc != SQLITE_OK) return rc;
  switch (typeOf(value)) {
    case Type::Int:
      rc = sqlite3_bind_int64(stmt, first + 1, std::get<int>(value));
      break;
    case Type::Float:
      rc =
          sqlite3_bind_int64(stmt, first + 1, std::bit_cast<std::uint32_t>(std::get<float>(value)));
      break;
    case Type::String:
      rc = bindText(stmt, first + 1, std::get<std::string>(value));
      break;
  }
  if (rc != SQLITE_OK) return rc;
  return sqlite3_bind_int64(stmt, first + 2, entryChecksum(key, value));
}

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  int bytes = sqlite3_column_bytes(stmt, col);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

std::int64_t entryChecksum(std::string_view key, const Value& value) {
  Fnv1a sum;
  sum.text(key);
  sum.text(typeName(typeOf(value)));
  switch (typeOf(value)) {
    case Type::Int:
      sum.number(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::get<int>(value))), 8);
      break;
    case Type::Float:
      sum.number(std::bit_cast<std::uint32_t>(std::get<float>(value)), 4);
      break;
    case Type::String:
      sum.text(std::get<std::string>(value));
      break;
  }
  return std::bit_cast<std::int64_t>(sum.value());
}

RowCheck decodeRow(sqlite3_stmt* stmt, std::string_view key, int first, int checksumCol,
                   std::optional<Value>& out) {
  out.reset();
  std::optional<Type> type = parseType(columnText(stmt, first));
  if (!type) return RowCheck::Unreadable;
  const int col = first + 1;
  const int storage = sqlite3_column_type(stmt, col);
  switch (*type) {
    case Type::Int: {
      if (storage != SQLITE_INTEGER) return RowCheck::Unreadable;
      sqlite3_int64 v = sqlite3_column_int64(stmt, col);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return RowCheck::Unreadable;
      }
      out.emplace(std::in_place_index<0>, static_cast<int>(v));
      break;
    }
    case Type::Float: {
      if (storage != SQLITE_INTEGER) return RowCheck::Unreadable;
      sqlite3_int64 bits = sqlite3_column_int64(stmt, col);
      if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) {
        return RowCheck::Unreadable;
      }
      out.emplace(std::in_place_index<1>, std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
      break;
    }
    case Type::String: {
      if (storage != SQLITE_TEXT) return RowCheck::Unreadable;
      out.emplace(std::in_place_index<2>, columnText(stmt, col));
      break;
    }
  }
  if (checksumCol >= 0 && (sqlite3_column_type(stmt, checksumCol) != SQLITE_INTEGER ||
                           sqlite3_column_int64(stmt, checksumCol) != entryChecksum(key, *out))) {
    out.reset();
    return RowCheck::WrongChecksum;
  }
  return RowCheck::Ok;
}

int run(sqlite3* db, const char* sql, std::string* first) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  bool gotFirst = false;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (first != nullptr && !gotFirst) *first = columnText(raw, 0);
    gotFirst = true;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace dt::settings_db
