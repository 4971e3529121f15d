// How many GDI objects a process holds, by kind, read from the handle table
// the system maps into every process (its address is in the process block).
// Wine answers GetGuiResources with 0; the table is there all the same, one
// entry per live object with its kind and owner, so a count of the entries is
// what GetGuiResources would say. Works for this process and, by reading its
// memory, for another one.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gdicount {

// One entry of the table (the layout of 64-bit processes).
struct TEntry {
  std::uint64_t Object;
  std::uint16_t ProcessId;
  std::uint16_t Count;
  std::uint16_t Unique;  // low 7 bits: extended kind; bit 7: stock object; high byte: generation
  std::uint8_t Kind;     // 0: free
  std::uint8_t Flags;
  std::uint64_t UserPointer;
};
static_assert(sizeof(TEntry) == 24);

// The entries every system has room for; Wine's table holds no more.
constexpr size_t kEntries = 16384;
// Where the process block keeps the table's address (64-bit).
constexpr size_t kTableField = 0xF8;

// Per kind as the table numbers them (Wine: 1 DC, 4 region, 9 bitmap, 10
// font, 16 brush, 48 pen).
struct TCounts {
  int Total = 0;
  std::map<int, int> ByKind;
  int Of(int kind) const {
    auto it = ByKind.find(kind);
    return it == ByKind.end() ? 0 : it->second;
  }
  std::string Describe() const {
    std::string s = std::to_string(Total) + " (";
    for (const auto& [kind, n] : ByKind) s += "kind " + std::to_string(kind) + ": " + std::to_string(n) + ", ";
    return s + ")";
  }
};

// The non-stock objects of the process; Total -1 when the table cannot be read.
inline TCounts Count(HANDLE process) {
  TCounts counts;
  counts.Total = -1;
  using TQuery = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<TQuery>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION info = {};
  if (!query || query(process, ProcessBasicInformation, &info, sizeof info, nullptr) != 0 || !info.PebBaseAddress)
    return counts;
  std::uint64_t table = 0;
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, reinterpret_cast<const char*>(info.PebBaseAddress) + kTableField, &table,
                         sizeof table, &read) ||
      !table)
    return counts;
  std::vector<TEntry> entries(kEntries);
  if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(), entries.size() * sizeof(TEntry),
                         &read))
    return counts;
  // Windows shares one table among processes and names the owner; Wine's is
  // the process's own.
  const DWORD pid = GetProcessId(process);
  counts.Total = 0;
  for (const TEntry& e : entries) {
    if (e.Kind == 0 || (e.Unique & 0x80)) continue;
    if (e.ProcessId != 0 && e.ProcessId != static_cast<std::uint16_t>(pid) &&
        e.ProcessId != static_cast<std::uint16_t>(pid >> 2))
      continue;
    ++counts.Total;
    ++counts.ByKind[e.Kind];
  }
  return counts;
}

}  // namespace gdicount
