// The keyword model: TKeyWordManager, the keyword store of one user (group
// files below the Items folder, the identifier list IDList.txt, the cache of
// every group read), and TKeyWordX, a view of one keyword item in that cache.
//
// Ownership: the manager's cache owns every group list and every item's data;
// a view handed out (std::unique_ptr) points at the cached data and never owns
// it, except for data made by a setter on a view that is in no group yet.
// Views must not be used after ClearCache or after their group was dropped.
//
// Running: RunCommand resolves the item's values into a run copy, expands
// wildcards, puts in the run-time parameters and then starts the command
// through the shell, hands a system command to the host's runner or runs a
// group's items. The shell start, message boxes, clipboard and message pump
// are reached through the manager's RunServices.
//
// Errors: an unreadable group file and a failed write in Save raise
// EKeyWordStoreError, a failed save with its cause (no room, cannot write,
// another program saving, the folder gone). FindItemData and FindKeyWord swallow read errors (the
// keyword is then "not found"); every other caller sees them and must catch
// them before they reach a window procedure or other system callback.
//
// Sharing: the launcher, the editor's windows and its request starts each hold
// a store over the same files. A save writes only what this store changed since
// it read (or last wrote) each file, item by item, onto the files as they are
// now (KeyWordMerge.h), under the data folder's lock, and writes all of it or
// none of it. Refresh takes what the others saved meanwhile, keeping this
// store's own unsaved changes on top. Identifiers are issued under the same
// lock from IDList.txt as it is then, and written at once. The save side
// (the hold, merge, commit, the end of a cut save) is KeyWordSave.h.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <unordered_map>
#include <vector>

// The path units take the Windows and shell headers in first and keep the shell's
// FindExecutable macro away; ShellExecute would rename a member below the same way.
#include "core/files/File_Utils.h"
#undef ShellExecute
// The item's own LoadIcon keeps its name; the system's is LoadIconA.
#undef LoadIcon

#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"
#include "core/system/Handles.h"
#include "core/keywords/IconPathHook.h"
#include "core/keywords/ItemNumbers.h"
#include "core/keywords/KeyWordFile.h"
#include "core/keywords/KeyWordMerge.h"
#include "core/settings/SettingKeys.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"

class TKeyWordX;
class TKeyWordManager;

// Why a save did not happen: the user is told which.
enum class EStoreFailure { Other, NoRoom, CannotWrite, Busy, FolderMissing };

class EKeyWordStoreError : public std::runtime_error {
 public:
  explicit EKeyWordStoreError(const std::string& message, EStoreFailure cause = EStoreFailure::Other)
      : std::runtime_error(message), cause_(cause) {}
  EStoreFailure Cause() const { return cause_; }

 private:
  EStoreFailure cause_;
};

// What a user is told of a failed save of the store: the failure and, for
// the store's own errors, why.
std::string StoreSaveFailureText(const std::exception& failure);
// What a user is told of a data folder that vanished while the programs ran.
std::string FolderMissingText(const std::string& folder);

// The host's handler of system commands (the launcher's main window). The
// request holds CommandIndex (an ESysCommand, ItemNumbers.h), "%1".."%n" and
// "%*"; the runner owns it.
class ISystemCommandRunner {
 public:
  virtual ~ISystemCommandRunner() = default;
  virtual void ExecuteSysCommand(std::unique_ptr<TStringIni> request) = 0;
};

// The host's parser of typed text into an item's run-time parameters (the
// launcher's input box). Given an item, it fills that item's ArrayedParam and
// returns the same item.
class IKeywordParser {
 public:
  virtual ~IKeywordParser() = default;
  virtual TKeyWordX* ParseByKeyword(TKeyWordX* item, const std::string& text, bool paramMode) = 0;
};

using TKeyWordList = std::vector<std::unique_ptr<TKeyWordX>>;

// Platform services of a run. Each is a small interface whose default is the
// real service; tests put scripted ones in, and a host may put its own (its
// message box service, its message loop) in place of a default.
class IRunMessageBox {
 public:
  virtual ~IRunMessageBox() = default;
  // A modal box with the MB_ button set of type; returns the button pressed
  // (IDOK, IDYES, IDNO, IDCANCEL). Default: MessageBoxA over the application window.
  virtual int Show(const std::string& text, const std::string& caption, unsigned int type) = 0;
};
class IShellStarter {
 public:
  virtual ~IShellStarter() = default;
  // Starts what the record names; true on success, with the record's process
  // handle (when it asks for one) owned by the caller. Default: ShellExecuteExA.
  virtual bool Start(SHELLEXECUTEINFOA& start) = 0;
};
class IClipboardText {
 public:
  virtual ~IClipboardText() = default;
  // Default: ReadClipboardText (files of a drop list as lines, else the text).
  virtual std::string Read() = 0;
};
class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  // Handles the messages waiting on this thread, then returns. Default: a
  // PeekMessage loop; a WM_QUIT is posted again and marks the application as
  // terminating, which ends a Wait run.
  virtual void ProcessMessages() = 0;
};
struct TRunServices {
  IRunMessageBox* MessageBoxes;
  IShellStarter* ShellStart;
  IClipboardText* Clipboard;
  IMessagePump* Pump;
};
// The real services (process-wide objects that live to program end).
TRunServices DefaultRunServices();

// The run options of RunCommand.ini in the user folder, read at every start;
// a missing file or key means its default.
inline constexpr char kRunOptionsFileName[] = "RunCommand.ini";
struct TRunOptions {
  // A command that is no executable file gives its place to an executable parameter.
  bool RunByParam = run_options::RunByParam.Default != 0;
  // Quoting of parameters with blanks when the filer runs.
  bool QuoteParam = run_options::QuoteParam.Default != 0;
  // A command of this many lines or more asks before it runs.
  int MaxWildCardRunCount = run_options::MaxWildCardRunCount.Default;
  // Folders open with the filer program instead of the shell.
  bool UseFiler = run_options::UseFiler.Default != 0;
  std::string FilerName;   // may hold keyword identifiers and references
  std::string FilerParam;  // run-time placeholders
  // When the shell cannot open an existing file: 0 the system's "open with"
  // dialog, 1 open it with FileOpenFile, 2 only report.
  int FileOpenMode = run_options::FileOpenMode.Default;
  std::string FileOpenFile;  // may hold keyword identifiers and references

  static TRunOptions Read(const TStringIni& ini);
};

// The failure box of a run: its caption, and its text of the command that
// could not start and the reason.
inline constexpr char kRunCaption[] = "キーワードの実行";
std::string StartFailureText(const std::string& command, const std::string& reason);
// The reason that a keyword's references went in a circle, named as
// TKeyWordManager::TakeCycle names it.
std::string CycleReason(const std::string& circle);

// Returns the identifier of the keyword path, issuing the next one (and adding
// its entry) when the path has none. -1 when no identifier is left to issue.
int GetKeyWordID(const std::string& path, int& lastId, TStringList& idList);
// The identifier the list gives the path; -1 when it has none.
int FindKeyWordID(const std::string& path, const TStringList& idList);

// Turns a token of a stored value into a real path: keyword names (and a
// keyword name as the first part of a path) become their commands, program
// names their full path on the search path; a leading "!" only drops the "!".
std::string ResolveKeyWordPath(const std::string& token, TKeyWordManager& manager);

// Editor: the large icon of a file (a leading "%Icondir" is the layout's icon
// folder) at the index; null for no file and on any failure.
core::TUniqueIcon LoadKeyWordIcon(const std::string& file, int index);

class TKeyWordManager {
 public:
  // Both folders get a trailing "\" when missing. With an icon hook (the
  // launcher's icon factory) the store installs ExpandIconDir as its path
  // handler and removes it again in the destructor.
  TKeyWordManager(std::string itemsFolder, std::string mainFolder, IIconPathHook* iconHook = nullptr);
  ~TKeyWordManager();
  TKeyWordManager(const TKeyWordManager&) = delete;
  TKeyWordManager& operator=(const TKeyWordManager&) = delete;

  const std::string& ItemsFolder() const { return itemsFolder_; }
  const std::string& MainFolder() const { return mainFolder_; }
  // The store's files have moved to another Items folder (the shared-data
  // switch copied them there): what it has cached, saved or not, is saved
  // there from now on. The icon folder follows when it lay beside Items.
  void MoveToFolder(std::string itemsFolder);

  // Keyword paths whose command is being resolved right now (stops cycles).
  TStringList GuardList;
  // Whether a resolution must leave the keyword of path unresolved: it is
  // being resolved already (or the resolution is deeper than any store
  // nests). Met again by way of a group (via, its index-0 item being path) or
  // anywhere but as the innermost entry, it closes a circle of references
  // through other keywords, which is noted; a keyword whose command names
  // itself (a keyword named like its program) is no circle.
  bool StopsAt(const std::string& path, const std::string& via = std::string());
  // The circle a resolution last stopped at ("a → b → a"), empty when none;
  // taking it forgets it.
  std::string TakeCycle();
  // ".exe" and ".vbs" until the launcher puts its setting in.
  TStringList ExecutableExtensions;
  bool QuoteParam = true;
  ISystemCommandRunner* SystemCommandRunner = nullptr;
  // The icon folder (no trailing "\") that "%Icondir" stands for. Starts as
  // the Icons folder beside the items folder, where the folder layout keeps it.
  std::string IconFolder;

  // The cached group list, else the group file read into a new cached list;
  // nullptr when the group file does not exist. Raises EKeyWordStoreError when
  // the file exists but cannot be read (nothing is cached then).
  TKeyWordGroupList* GetFolderList(const std::string& groupPath);
  // Writes what this store changed since it read each file (groups, IDList.txt)
  // onto the files as they are now, and deletes the files of DeleteList, under
  // the data folder's lock. The cache then holds what was written, other
  // programs' changes included. All or nothing: when any file cannot be read
  // or written, or the lock is not had within LockTimeoutMs, it raises and
  // leaves the files and the cache as they were, so the save can be tried again.
  // The error says why (EKeyWordStoreError::Cause). An items folder that
  // vanished is never made again: the save raises FolderMissing. A store with
  // nothing to save raises neither of these two.
  void Save();
  // Save for a caller that has already waited for the data folder's hold
  // (held: whether it got it): one that did not get it is not kept waiting a
  // second time; the save raises Busy at once unless the hold is free now.
  // Both take their hold through TKeyWordSave (KeyWordSave.h), as the
  // programs do.
  void SaveHolding(bool held);
  // The items folder is gone though this store saw it (or its data folder is
  // gone): a save would make a new, empty one.
  bool FolderMissing() const;
  // Takes what other programs saved since this store read its files: every
  // cached group and IDList.txt whose file changed is read again, with this
  // store's unsaved changes put on top as a save would put them. A group whose
  // file is gone leaves the cache. True when anything changed. Cheap when
  // nothing did (a look at a change notification). Never raises.
  bool Refresh();
  // The keywords whose changes in this store a save or a refresh let go
  // because another program removed them, or their group, meanwhile (a
  // removal stands over any change); taking them forgets them.
  std::vector<std::string> TakeLostEdits();
  bool LostEditsPending() const { return !lostEdits_.empty(); }
  // With it set, Refresh and Save note each group whose items another
  // program's save changed as they take that save in (its path in this
  // store, a group whose file went included), so that a view of the store
  // can follow group by group; taking them forgets them.
  bool NoteChangedGroups = false;
  std::vector<std::string> TakeChangedGroups();
  void LoadIDList();
  bool IdListLoaded() const { return idListLoaded_; }
  const TStringList& IdList() const { return idList_; }
  int LastId() const { return lastId_; }

  std::string EncodeKeyWordToken(const std::string& token);
  std::string EncodeKeyWordIDs(const std::string& text);
  std::string DecodeKeyWordIDs(const std::string& stored);
  // Updates (or, with an empty new path, removes) the identifier entries of a
  // path and of every path below it. Until the next save the rename also
  // holds for entries of the old path that other programs add meanwhile (a
  // setting that names the keyword by its identifier follows it).
  void RenameKeyWordID(const std::string& oldPath, const std::string& newPath);
  // Mode 0 by name (locale order, ignoring case), mode 1 by Type, larger first.
  void SortFolder(const std::string& groupPath, int mode);
  void ClearCache();

  // The path of the file the cached group was read from or last written to;
  // the path itself for a group not cached; none for a group made here.
  std::optional<std::string> GroupOnDisk(const std::string& groupPath);
  // The path the keyword has in the files as this store last read or wrote
  // them (before its unsaved renames and moves): an item of a file by its
  // origin, one made here by its name in its group's file; none when its
  // group has no file yet.
  std::optional<std::string> PathOnDisk(const std::string& path);

  // The item data of a path; with tag, its stored name is left under the key
  // "Keyword". nullptr when not found (read errors included).
  TStringIni* FindItemData(const std::string& path, bool tag);
  // A new view of the keyword; a trailing "/" demands a group.
  std::unique_ptr<TKeyWordX> FindKeyWord(const std::string& path);
  bool Exists(const std::string& path);

  // CR LF and a forbidden character the name holds; empty for a valid name.
  static std::string FindInvalidChars(const std::string& name);
  static std::string ReplaceInvalidChars(const std::string& name);
  // The characters no name may hold, in their stored order.
  static std::string_view ForbiddenChars();
  bool IsValidPath(const std::string& path);
  // Whether the keyword at oldPath (empty: one not stored yet) may be called
  // name in the group: the path it then has (made unique there as SetName and
  // SetFolder make it), and the path of every group below oldPath that moves
  // along, each give a group file that fits (kwfile::GroupFileFits). Any
  // keyword may become a group, so every keyword's path is held to that. A
  // copy is made unique even beside its original.
  bool NameFits(const std::string& oldPath, const std::string& groupPath, const std::string& name, bool copy = false);

  // A new item at index 0 of the group (name made unique); with an empty
  // name, a view that is in no group. nullptr for a name with a forbidden character.
  std::unique_ptr<TKeyWordX> NewKeyWord(const std::string& name, const std::string& groupPath, int type);
  TStringList GetNames(const std::string& groupPath, bool slashAfterGroups = false, bool backslashAfterFolders = false,
                       bool usableOnly = false);
  TKeyWordList GetKeyWords(const std::string& groupPath);
  // Paths of every group below the path, from the group files and the cache.
  TStringList GetSubFolders(const std::string& groupPath);
  std::unique_ptr<TKeyWordX> GetFirstKeyWord(const std::string& groupPath);
  std::unique_ptr<TKeyWordX> GetPrevKeyWord(TKeyWordX* item);

  // The icon factory's path handler: a leading "%Icondir" becomes IconFolder.
  void ExpandIconDir(std::string& path) const;

  // Hands a system command to SystemCommandRunner as a request of CommandIndex,
  // "%1".."%n" and "%*"; nothing without a runner.
  void RunSystemCommand(int commandIndex, const TStringList* params);
  // A temporary item (Type 3, never stored) made from typed text; the caller owns it.
  std::unique_ptr<TKeyWordX> CreateTemp(const std::string& name, const std::string& text);

  // Message boxes, the shell start, the clipboard and the message pump of runs.
  TRunServices RunServices = DefaultRunServices();

  // What an edit of one keyword may change in the store besides its own data:
  // the identifier list (references encoded, paths renamed), the groups
  // queued for deletion, and the data of other keywords (those named when
  // the mark is taken). UndoToMark puts them back as they were then.
  struct TUndoMark {
    bool IdListLoaded = false;
    TStringList IdList;
    int LastId = -1;
    // IDList.txt as the store knew it then: ids issued meanwhile are already
    // in the file, where they stay as if another program had written them.
    std::string IdListBaseRaw;
    fileio::TFileStamp IdListBaseStamp;
    std::string IdListBuilt;
    TStringList DeleteList;
    std::vector<std::pair<std::string, TStringList>> Data;  // keyword path, data lines
    size_t IdRenames = 0;
  };
  TUndoMark MarkForUndo(const std::vector<std::string>& paths);
  void UndoToMark(const TUndoMark& mark);
  // How long Save and the issue of an identifier wait for another program's
  // hold on the data folder.
  unsigned long LockTimeoutMs = fileio::kFolderLockTimeoutMs;
  // The user data folder (the items folder's parent): what the lock is of.
  std::string DataFolder() const;

  // Group paths whose files go at the next Save.
  const TStringList& DeleteList() const { return deleteList_; }
  // The cached list of the path, without reading any file.
  TKeyWordGroupList* CachedList(const std::string& groupPath);
  int CachedGroupCount() const { return static_cast<int>(cache_.size()); }

 private:
  friend class TKeyWordX;
  // The save side (KeyWordSave.h): its members below are defined in KeyWordSave.cpp.
  friend class TKeyWordSave;

  struct CachedGroup {
    std::string Path;
    std::unique_ptr<TKeyWordGroupList> List;
    // The group whose file List was read from or last written to: its path
    // then (a rename or move of the group changes Path only). None for a
    // group made here.
    std::optional<std::string> Origin;
  };
  // A file as this store last read or wrote it.
  struct FileBase {
    std::string Raw;  // its bytes
    fileio::TFileStamp Stamp;
  };
  // A group file as this store last read or wrote it, cut into its lines once
  // and shared with the merges that read it (none: no file).
  struct GroupBase {
    std::shared_ptr<kwfile::TGroupText> Text;
    int Count = 0;  // the items the cache took from it
    fileio::TFileStamp Stamp;
  };
  class StoreFiles;
  struct GroupPlan;
  struct IdListPlan;

  void EnsureIdList();
  // The identifier of a keyword path; a new one is issued under the lock and
  // written to IDList.txt at once. -1 when none can be issued.
  int KeyWordID(const std::string& path);
  // IDList.txt read again when its file changed (with force, whatever its
  // stamp says), this store's changes on top. False when it could not be read.
  bool RefreshIdList(bool force = false);
  const GroupBase* BaseOf(const std::string& groupPath) const;
  std::string GroupFile(const std::string& groupPath) const;
  // A group's items become the merged ones; views keep their data. With the
  // fingerprints of the lines written, the group's file now holds them.
  void TakeItems(CachedGroup& group, std::vector<kwmerge::TMergedItem>& items,
                 const std::vector<unsigned long long>* written);
  // Whether this store changed nothing in the group since it read or wrote it;
  // data holds the fingerprints of its entries' data (kwmerge::DataHashes).
  bool Unchanged(const CachedGroup& group, const std::vector<unsigned long long>& data) const;
  // Whether a save would have anything to write (or delete).
  bool HasUnsavedChanges() const;
  // False when the items folder vanished: raises FolderMissing unless
  // there is nothing to save.
  bool SaveFindsFolder() const;
  // Raises error unless there is nothing to save.
  void FailSave(const EKeyWordStoreError& error) const;
  // Holding the data folder: ends a cut save, merges every change onto the
  // files as they are now, commits them with the journal and takes what was
  // written into the cache.
  void WriteChanges();
  void Retire(std::unique_ptr<TStringIni> data);
  // Notes the entry of the group when this store changed it (or made it).
  void NoteLostEdit(const std::string& groupPath, const TKeyWordEntry& e);
  void NoteChangedGroup(const std::string& groupPath);
  void RetireGroup(CachedGroup& group);
  // Drops the bases nothing refers to any more.
  void PruneBases();
  // Whether every group up to the root holds the next as a group, as this
  // save writes the groups or, where it writes none, as the files hold them.
  bool Live(const std::string& groupPath, const std::vector<GroupPlan>& plans, StoreFiles& files);
  TKeyWordGroupList& CreateCachedList(const std::string& groupPath);
  // Where the group's list stands in cache_; -1 when it is not cached.
  int CacheSlot(const std::string& groupPath);
  // After anything but an append changed cache_ (a removal, a path changed).
  void CacheReordered();
  void AddToDeleteList(const std::string& groupPath);
  // Every group at or below the path goes to DeleteList and out of the cache.
  void DropGroupTree(const std::string& groupPath);
  // Loads every group at or below the path (files and cache) before it moves.
  void LoadGroupTree(const std::string& groupPath);
  // Cached groups at or below oldPath move to newPath; each old path is queued
  // for deletion, since its file is rewritten under the new name.
  void RenameGroupTree(const std::string& oldPath, const std::string& newPath);
  // The entry of a path: the group list and the index in it; false when absent.
  bool FindEntry(const std::string& path, TKeyWordGroupList*& list, int& index);
  // Before the first read of the folder: a save another program left cut off
  // is ended (and what it left behind removed) before any file is read.
  void OpenFolder();
  // Holding the folder's lock: ends a cut save, removes leftover temporaries.
  // False when a cut save could not be ended now (its files are in flux);
  // the user is told once, and a refresh does not try it again for a few
  // seconds.
  bool EndCutSave();
  std::string JournalFile() const;
  // Where the file's text is read while a cut save waits (the save's own view
  // of it, whole); empty when it reads as gone.
  std::string ReadPathOf(const std::string& fileName) const;

  std::string itemsFolder_;
  bool opened_ = false;
  std::string mainFolder_;
  IIconPathHook* iconHook_ = nullptr;
  bool idListLoaded_ = false;
  TStringList idList_;
  int lastId_ = -1;
  // IDList.txt as last read or written.
  FileBase idListBase_;
  std::string idListBuilt_;  // what this store would write for what it read
  // The identifier renames (old path, new path; none: removed) since the last
  // save, in order, for entries other programs add meanwhile.
  std::vector<std::pair<std::string, std::string>> idRenames_;
  std::vector<CachedGroup> cache_;
  // The slot in cache_ of each path (its first, by upper-case path) for the
  // first indexed_ slots: a lookup per group read would make a store of many
  // group files quadratic to open.
  std::unordered_map<std::string, size_t> cacheIndex_;
  size_t indexed_ = 0;
  TStringList deleteList_;
  // The group files as last read or written, by upper-case group path.
  std::unordered_map<std::string, GroupBase> bases_;
  // Rooms for the next save's texts, from texts a save let go: a large text
  // written into fresh memory costs the system a page fault a page.
  std::vector<std::string> spareTexts_;
  std::vector<kwmerge::TMergedItem> spareItems_;
  // Item data that left the cache while views may still point at it.
  std::vector<std::unique_ptr<TStringIni>> retired_;
  // Made before the first file is read, so every later change shows.
  std::unique_ptr<fileio::TFolderWatch> watch_;
  // A file could not be read at the last refresh: look again at the next.
  bool lookAgain_ = false;
  // A cut save that could not be ended: what the user was told, where its
  // files are read meanwhile, and when it is tried again.
  fileio::TCutCommitReport cutWaits_;
  std::string cutTold_;
  std::chrono::steady_clock::time_point cutRetry_{};
  // The items folder existed while this store worked on it; a refresh found
  // it gone since.
  bool folderSeen_ = false, folderWasGone_ = false;
  std::string cycle_;
  std::vector<std::string> lostEdits_;
  std::vector<std::string> changedGroups_;
  // How deep icons are being taken from groups' index-0 items right now.
  int iconDepth_ = 0;
};

class TKeyWordX {
 public:
  explicit TKeyWordX(TKeyWordManager* manager);
  TKeyWordX(TKeyWordManager* manager, std::string name, std::string groupPath);
  ~TKeyWordX();
  TKeyWordX(const TKeyWordX&) = delete;
  TKeyWordX& operator=(const TKeyWordX&) = delete;

  // UseKeyword bits once set by SetUseKeyWord; -1: read them from the data.
  int UseKeywordCache = -1;
  // Type once read or set; -1: not read yet.
  int TypeCache = -1;
  std::string Folder;
  std::string Name;
  std::unique_ptr<TStringList> ArrayedParam;
  TKeyWordManager* Manager;
  std::unique_ptr<TStringList> TypedParams;
  bool WildCardTemp = false;
  std::string RunFile;
  bool RunByParam = run_options::RunByParam.Default != 0;
  IKeywordParser* Parser = nullptr;

  // The item data (cached, or the view's own while it is in no group); nullptr
  // when the view has none.
  TStringIni* Data() const { return data_; }

  // Resolved values: stored references decoded and keyword names resolved.
  std::string GetParam();
  std::string GetCommand();
  std::string GetIcon();
  std::string GetDir();
  std::string GetComment();
  int GetType();
  int GetIconIndex();
  int GetUseKeyWord();
  // Full path: Folder + "/" + Name (Name alone in the root).
  std::string GetKeyWord();
  int GetIndex();
  bool IsPathKeyWord();

  void SetParam(const std::string& value);
  void SetCommand(const std::string& value);
  void SetComment(const std::string& value);
  void SetIcon(const std::string& value);
  void SetDir(const std::string& value);
  void SetType(int type);
  void SetIconIndex(int index);
  void SetUseKeyWord(int bits);
  void SetIndex(int index);

  // Editing (editor).
  void SetFolder(const std::string& groupPath);
  void SetName(const std::string& name);
  void Delete();
  std::unique_ptr<TKeyWordX> CopyTo(const std::string& groupPath);
  void MoveUp();
  void MoveDown();
  void MoveBefore(const std::string& siblingName);

  // Editor: the item's icon, large. A command item without Icon first takes
  // its resolved command as Icon. Null when there is none.
  core::TUniqueIcon LoadIcon();

  // Launcher.
  void AddParam(const std::string& text);
  std::string ToString();

  // Running. The host sets RunFile, Parser and the parameters first. Store
  // errors (EKeyWordStoreError) while resolving may reach the caller; start
  // failures never do: they are reported in message boxes.
  void RunCommand();
  // Starts one command line (several, one by one, when it holds line breaks)
  // with the run data's folder, window state and the item's parameters.
  void Execute(const std::string& commandLine, TStringIni* runData);
  // The shell start of a record with its failure reports and the wait; the
  // options are RunCommand.ini plus RunParam (the parameter text) and Wait.
  void ShellExecute(SHELLEXECUTEINFOA& start, const TStringIni& options);
  // Wildcard values of the run data and of the parameters become their matches.
  void ExpandWildCard(TStringIni& runData, std::string& commandLine);
  void RunGroup(TStringIni& runData);
  bool IsExecutableFile(const std::string& path);

  // Whether text holds a run-time placeholder: %clip%, %0, %*, %1..%9.
  bool ExistsInsertParam(const std::string& text);
  // Puts the run-time parameters into the run data and the command line, in
  // one pass over each text; extra is the parameter text to parse when the
  // run data's FParam holds no placeholder.
  void ProcessParam(TStringIni& runData, std::string& commandLine, const std::string& extra);

 private:
  friend class TKeyWordManager;

  TStringIni& EnsureData();
  std::string ReadValue(const char* key);
  bool ReadFlag(const char* key, bool def);
  // The referring setters' common part: encoded when the bit is set.
  void WriteReferring(const char* key, const std::string& value, int bit);
  // Whether a value is a temporary item's existing path, kept as it is.
  bool IsMadePath(const std::string& value);
  // The group's index-0 item when this item syncs its icon with it.
  std::unique_ptr<TKeyWordX> SyncIconSource();
  // A name not yet taken in the list: name, else name(0), name(1), ...
  static std::string UniqueName(const TKeyWordGroupList& list, const std::string& name);
  // The view's data as an entry's data: its own (handed over) or a copy.
  std::unique_ptr<TStringIni> TakeDataForInsert();
  // Replaces every group marker among the parameters by its group's commands.
  void ExpandGroupMarkers(TStringList& params);
  void ReportStartFailure(const std::string& command, const std::string& reason);
  // Why a command that does not exist failed: its references went in a
  // circle, or the file is missing.
  std::string MissingReason() const;

  TStringIni* data_ = nullptr;
  std::unique_ptr<TStringIni> ownData_;
  // The circle the resolution of this run's command stopped at.
  std::string runCycle_;
};
