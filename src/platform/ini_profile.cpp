#include "platform/ini_profile.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/settings_file.h"

namespace vexa {

namespace {

// One writer at a time inside the process, so that two threads updating the
// same file cannot lose each other's change.
std::mutex g_writeMutex;
std::atomic<ProfileWriteFailureHandler> g_onWriteFailure{nullptr};

// ---- Names and values as they are stored ----

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

void AppendEscaped(std::string& out, char c) {
    static const char hex[] = "0123456789ABCDEF";
    unsigned char u = static_cast<unsigned char>(c);
    out += '%';
    out += hex[u >> 4];
    out += hex[u & 15];
}

enum class Field { Section, Key, Value };

// Only what could break the line structure (or be lost to trimming and
// unquoting) is encoded, so ordinary paths are written as they are.
std::string Escape(std::string_view s, Field field) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool edge = i == 0 || i + 1 == s.size();
        bool encode = c == '%' || (static_cast<unsigned char>(c) < 0x20 && c != '\t');
        switch (field) {
        case Field::Section: encode = encode || c == '[' || c == ']'; break;
        case Field::Key:
            encode = encode || c == '[' || c == ']' || c == '=' || (i == 0 && (c == ';' || c == '#'));
            break;
        case Field::Value:
            encode = encode || (edge && (c == ' ' || c == '\t')) ||
                     (i == 0 && c == '"' && s.size() >= 2 && s.back() == '"');
            break;
        }
        if (encode) AppendEscaped(out, c);
        else out += c;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A '%' not followed by two hex digits (a hand-written "100%") stays as it is.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string DecodeValue(std::string_view raw) {
    std::string_view v = Trim(raw);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return Unescape(v);
}

// The name as callers give it: blanks around it do not count.
std::string_view RequestName(std::string_view name) { return Trim(name); }

// ---- The file's lines ----

struct Line {
    enum Kind { Other, Header, Key } kind = Other;
    std::size_t begin = 0;       // first byte
    std::size_t valueBegin = 0;  // Key: first byte of the value (after '=' and blanks)
    std::size_t contentEnd = 0;  // before the line break
    std::size_t next = 0;        // start of the next line
    std::string name;            // Header, Key: decoded and trimmed
};

// Some editors save a UTF-8 byte-order mark before the first line. It is
// no part of the first line (which would hide its section) and stays where
// it is when the file is written.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t BodyStart(const std::string& text) {
    return std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

// Nothing but a possible byte-order mark.
bool EmptyBody(const std::string& text) { return BodyStart(text) == text.size(); }

// New lines take the line break of the file's first line.
std::string_view LineBreak(const std::string& text) {
    std::size_t nl = text.find('\n');
    return nl != std::string::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// Makes the text end with a line break unless it has no lines yet.
void EndLine(std::string& text) {
    if (!EmptyBody(text) && text.back() != '\n') text += LineBreak(text);
}

std::vector<Line> ParseLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = BodyStart(text);
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        std::size_t nl = text.find('\n', pos);
        line.next = nl == std::string::npos ? text.size() : nl + 1;
        line.contentEnd = nl == std::string::npos ? text.size() : nl;
        if (line.contentEnd > pos && text[line.contentEnd - 1] == '\r') --line.contentEnd;
        std::string_view content(text.data() + pos, line.contentEnd - pos);
        std::string_view body = Trim(content);
        if (!body.empty() && body.front() == '[') {
            std::size_t close = body.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Header;
                line.name = Unescape(Trim(body.substr(1, close - 1)));
            }
        } else if (!body.empty() && body.front() != ';' && body.front() != '#') {
            std::size_t eq = content.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Key;
                line.name = Unescape(Trim(content.substr(0, eq)));
                std::size_t v = pos + eq + 1;
                while (v < line.contentEnd && (text[v] == ' ' || text[v] == '\t')) ++v;
                line.valueBegin = v;
            }
        }
        lines.push_back(std::move(line));
        pos = lines.back().next;
    }
    return lines;
}

struct Range {
    std::size_t header;  // index of the header line
    std::size_t end;     // index after the section's last line
};

std::vector<Range> FindSections(const std::vector<Line>& lines, std::string_view name) {
    std::vector<Range> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Header || !SameName(lines[i].name, name)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Line::Header) ++end;
        found.push_back({i, end});
    }
    return found;
}

const Line* FindKey(const std::vector<Line>& lines, const Range& r, std::string_view key) {
    for (std::size_t i = r.header + 1; i < r.end; ++i)
        if (lines[i].kind == Line::Key && SameName(lines[i].name, key)) return &lines[i];
    return nullptr;
}

// Reads the file once, lets `edit` build the new text, and replaces the
// file if the text changed.
template <typename Edit>
bool RewriteLocked(const std::string& file, Edit edit) {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    const SettingsWrite write(file);
    std::string text;
    const SettingsLoad load = write.Read(text);
    if (load == SettingsLoad::Failed) return false;
    std::string updated = text;
    edit(updated);
    if (load == SettingsLoad::Ok && updated == text) return true;
    if (load == SettingsLoad::Missing && updated.empty()) return true;
    return write.Replace(updated, text, load == SettingsLoad::Ok);
}

// The failure is told outside the lock: telling it may wait for the user.
template <typename Edit>
bool Rewrite(const std::string& file, Edit edit) {
    if (RewriteLocked(file, edit)) return true;
    const int error = errno;
    if (ProfileWriteFailureHandler tell = g_onWriteFailure.load()) tell(file, error);
    return false;
}

bool LookUp(const std::string& file, std::string_view section, std::string_view key, std::string& value) {
    std::string text;
    if (ReadSettingsFile(file, text) != SettingsLoad::Ok) return false;
    std::vector<Line> lines = ParseLines(text);
    std::vector<Range> sections = FindSections(lines, RequestName(section));
    if (sections.empty()) return false;
    const Line* line = FindKey(lines, sections.front(), RequestName(key));
    if (!line) return false;
    value = DecodeValue(std::string_view(text).substr(line->valueBegin, line->contentEnd - line->valueBegin));
    return true;
}

}  // namespace

std::string ProfileGetString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view def) {
    std::string value;
    return LookUp(file, section, key, value) ? value : std::string(def);
}

int ProfileGetInt(const std::string& file, std::string_view section, std::string_view key, int def) {
    std::string v;
    if (!LookUp(file, section, key, v)) return def;
    std::size_t i = 0;
    while (i < v.size() && IsBlank(v[i])) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    uint32_t value = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(v[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

bool ProfileWriteString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string_view sec = RequestName(section), k = RequestName(key);
    return Rewrite(file, [&](std::string& text) {
        const std::string br(LineBreak(text));
        const std::string entry = Escape(k, Field::Key) + "=" + Escape(value, Field::Value) + br;
        std::vector<Line> lines = ParseLines(text);
        std::vector<Range> sections = FindSections(lines, sec);
        if (sections.empty()) {
            EndLine(text);
            text += "[" + Escape(sec, Field::Section) + "]" + br + entry;
            return;
        }
        const Range& r = sections.front();
        if (const Line* line = FindKey(lines, r, k)) {
            // Keep the key as the file spells it, the spacing around '='
            // and the line's own line break.
            text.replace(line->valueBegin, line->contentEnd - line->valueBegin, Escape(value, Field::Value));
            return;
        }
        // After the section's last key, so comments that lead into the
        // next section stay with it.
        std::size_t after = r.header;
        for (std::size_t i = r.header + 1; i < r.end; ++i)
            if (lines[i].kind == Line::Key) after = i;
        std::size_t at = lines[after].next;
        if (at == text.size() && text.back() != '\n') {
            text += br;
            at = text.size();
        }
        text.insert(at, entry);
    });
}

bool ProfileWriteInt(const std::string& file, std::string_view section, std::string_view key, int value) {
    return ProfileWriteString(file, section, key, std::to_string(value));
}

bool ProfileWriteSections(const std::string& file, const std::vector<ProfileSection>& sections) {
    return Rewrite(file, [&](std::string& text) {
        const std::string br(LineBreak(text));
        for (const ProfileSection& section : sections) {
            const std::string_view sec = RequestName(section.name);
            std::string block;
            for (const auto& [key, value] : section.entries)
                block += Escape(RequestName(key), Field::Key) + "=" + Escape(value, Field::Value) + br;
            std::vector<Line> lines = ParseLines(text);
            std::vector<Range> found = FindSections(lines, sec);
            if (found.empty()) {
                if (block.empty()) continue;
                EndLine(text);
                text += "[" + Escape(sec, Field::Section) + "]" + br + block;
                continue;
            }
            // The section's own lines other than keys (comments, blank lines,
            // the comment that introduces the next section) stay in place;
            // the new keys take the place of the first old one.
            const Range& r = found.front();
            const Line& header = lines[r.header];
            std::string body = text.substr(header.begin, header.next - header.begin);
            if (body.back() != '\n') body += br;
            std::string rest;
            bool placed = false;
            for (std::size_t i = r.header + 1; i < r.end; ++i) {
                const Line& line = lines[i];
                if (line.kind != Line::Key) {
                    rest += text.substr(line.begin, line.next - line.begin);
                } else if (!placed) {
                    rest += block;
                    placed = true;
                }
            }
            // Without old keys the new ones follow the header.
            body += placed ? rest : block + rest;
            const std::size_t end = r.end < lines.size() ? lines[r.end].begin : text.size();
            text.replace(header.begin, end - header.begin, body);
        }
    });
}

bool ProfileDeleteKey(const std::string& file, std::string_view section, std::string_view key) {
    std::string_view sec = RequestName(section), k = RequestName(key);
    return Rewrite(file, [&](std::string& text) {
        std::vector<Line> lines = ParseLines(text);
        std::vector<Range> sections = FindSections(lines, sec);
        if (sections.empty()) return;
        const Range& r = sections.front();
        for (std::size_t i = r.end; i-- > r.header + 1;)
            if (lines[i].kind == Line::Key && SameName(lines[i].name, k))
                text.erase(lines[i].begin, lines[i].next - lines[i].begin);
    });
}

bool ProfileDeleteSection(const std::string& file, std::string_view section) {
    std::string_view sec = RequestName(section);
    return Rewrite(file, [&](std::string& text) {
        std::vector<Line> lines = ParseLines(text);
        std::vector<Range> sections = FindSections(lines, sec);
        for (auto r = sections.rbegin(); r != sections.rend(); ++r) {
            std::size_t begin = lines[r->header].begin;
            std::size_t end = r->end < lines.size() ? lines[r->end].begin : text.size();
            text.erase(begin, end - begin);
        }
    });
}

ProfileEntries ProfileGetSection(const std::string& file, std::string_view section) {
    ProfileEntries entries;
    std::string text;
    if (ReadSettingsFile(file, text) != SettingsLoad::Ok) return entries;
    std::vector<Line> lines = ParseLines(text);
    std::vector<Range> sections = FindSections(lines, RequestName(section));
    if (sections.empty()) return entries;
    const Range& r = sections.front();
    for (std::size_t i = r.header + 1; i < r.end; ++i) {
        const Line& line = lines[i];
        if (line.kind != Line::Key) continue;
        bool seen = false;
        for (const auto& e : entries) seen = seen || SameName(e.first, line.name);
        if (seen) continue;
        entries.emplace_back(
            line.name, DecodeValue(std::string_view(text).substr(line.valueBegin, line.contentEnd - line.valueBegin)));
    }
    return entries;
}

std::vector<std::string> ProfileGetSectionNames(const std::string& file) {
    std::vector<std::string> names;
    std::string text;
    if (ReadSettingsFile(file, text) != SettingsLoad::Ok) return names;
    for (Line& line : ParseLines(text)) {
        if (line.kind != Line::Header) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || SameName(n, line.name);
        if (!seen) names.push_back(std::move(line.name));
    }
    return names;
}

void SimulateProfileDiskFull(bool on) { SimulateSettingsDiskFull(on); }

void SetProfileWriteFailureHandler(ProfileWriteFailureHandler handler) { g_onWriteFailure.store(handler); }

}  // namespace vexa
