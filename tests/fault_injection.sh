#!/usr/bin/env bash
# Fault injection on the real binaries: every system call that the load and
# the save make is, in one run, failed with a fitting errno, in another met
# with SIGKILL, and in four more met with SIGTERM, SIGINT, SIGQUIT and
# SIGHUP, using strace's -e inject=.
#
#   tests/fault_injection.sh QUILLMARK_BINARY QUILLMARK_BASIC_BINARY
#
# The calls are found, not listed: each scenario first runs once under strace
# and keeps the calls that name the data file, the temporary file or the
# folder that holds them, or that use a descriptor one of those returned.
# After every injected run:
# - datain.txt is byte for byte the old content or the complete new one;
# - a failed call leaves no temporary file (datain.txt.saving-XXXXXX), gives
#   exit status 1 and a message on standard error, and never the
#   confirmation. Only these calls may fail unnoticed, with the normal run
#   (status 0, the new content, no new message) as the result: the
#   buffer-size query of stdio (fstat of an open file), the permission query
#   of the old file (the new file then gets the bits a new file gets), the
#   handing of the new file to the old file's owner and group (where the
#   system refuses, the file keeps the saving user's), the
#   reads, position queries and close of the data file (the content check
#   tells whether every byte arrived), the lock of the folder (a run goes on
#   without it, after a warning that it is not locked), the scan of the folder for
#   leftovers, the early question whether the folder takes a new file, and
#   the flush of the folder after the rename and the close of a folder.
#   Every other call must fail the
#   save: above all each write, fsync and close of the temporary file and the
#   rename;
# - a SIGKILL leaves the old or the new content; a temporary file may stay
#   when the kill came between its creation and the rename. The next run,
#   which holds the lock and so knows that no other run is saving, removes it
#   and names it on standard error;
# - a SIGTERM, SIGINT, SIGQUIT or SIGHUP never leaves a temporary file.
#   During the save it waits for the save to finish: SIGTERM and SIGHUP then
#   give the normal run, SIGINT and SIGQUIT end the program as Ctrl-C and
#   Ctrl-\ do (status 130 and 131) with the new content. Before the console
#   is reached (during the load) each may end the program with its default
#   action; SIGTERM and SIGHUP then leave the old content.
# Exit status: 0 when every run held, 1 otherwise, and 1 too when strace is
# missing or cannot trace here: a test that cannot run has not passed.
set -uo pipefail
# SIGQUIT's default action dumps core: none in the folders of the runs.
ulimit -c 0
full=$(realpath "$1")
basic=$(realpath "$2")

if ! command -v strace >/dev/null; then
  echo "FAIL: strace not installed (Debian package strace)"
  exit 1
fi
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "FAIL: strace cannot trace here (ptrace is not allowed to this process)"
  exit 1
fi
# The n-th call of a name must be the same call in every run, so the address
# space is laid out alike each time (the sanitizers read their own maps).
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
# LeakSanitizer stops the world with ptrace, which a traced process cannot.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Recovery files that cannot go into a run's folder go into one of these
# runs' own, never into the shared /tmp.
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

g() { printf '%s' "$1" | iconv -f UTF-8 -t GBK; }
confirmation=$(g '修改后的信息已经保存')
save_failed=$(g '保存失败，datain.txt未改动: ')
unreadable=$(g '无法读取数据文件datain.txt: ')
leftover_removed=$(g '已删除上次中断的保存留下的临时文件: ')
not_locked=$(g '注意：无法锁定datain.txt所在的文件夹，请勿同时用另一个程序修改它')
name_kw=$(g '姓名')
number_kw=$(g '学号')

# The errno a failure of each call gets.
errno_for() {
  case $1 in
    openat | open | creat) echo EACCES ;;
    read | pread64 | readv) echo EIO ;;
    write | pwrite64 | writev) echo ENOSPC ;;
    fsync | fdatasync | close | readlink | readlinkat | rename | renameat | renameat2 | unlink | unlinkat)
      echo EIO ;;
    fchmod | chmod | fchmodat) echo EPERM ;;
    lseek) echo EOVERFLOW ;;
    fcntl) echo EBADF ;;
    newfstatat | fstat | stat | lstat | statx) echo EACCES ;;
    *) echo EIO ;;
  esac
}

# Prints "name occurrence kind" for each call of the trace on the load or the
# save path; the occurrence counts the calls of that name from the start. The
# kind is "may" for a call that the program may live with (see the top) and
# "must" for one whose failure must fail the save.
path_calls() {
  awk '
    {
      name = $0; sub(/\(.*/, "", name)
      if (name !~ /^[a-z0-9_]+$/) next
      n = ++count[name]
      args = substr($0, length(name) + 2)
      fd = args; sub(/[,)].*/, "", fd)
      ret = $0; sub(/.*\) += /, "", ret); sub(/ .*/, "", ret)
      on_path = 0
      # A warning on standard error may name the file; it is no call on the path.
      if (name == "write" && fd == 2) on_path = 0
      else if (index($0, "datain.txt")) { on_path = 1; started = 1 }
      else if (started && name == "openat" && index($0, "O_DIRECTORY")) on_path = 1
      else if (fd in kind_of) on_path = 1
      if (!on_path) next
      # A lookup of a missing key would add it: ask "in" first.
      of = (fd in kind_of) ? kind_of[fd] : ""
      kind = "must"
      if (name ~ /^(fstat|newfstatat)$/ && index($0, "AT_EMPTY_PATH")) kind = "may"
      else if (name ~ /^(stat|newfstatat)$/ && index($0, "datain.txt") && !index($0, "AT_SYMLINK_NOFOLLOW")) kind = "may"
      else if (of == "data" && name ~ /^(read|lseek|close)$/) kind = "may"
      # On the folder: the lock (a run goes on without one), the scan for
      # leftovers, the question whether the folder takes a new file (it only
      # warns early), the flush after the rename, and the close of a
      # descriptor that was only needed for a look.
      else if (of == "folder" && name ~ /^(flock|getdents64|faccessat2?|fsync|close)$/) kind = "may"
      # The owner and group are kept where the system allows it, and left as
      # they come where it does not.
      else if (name == "fchown") kind = "may"
      if (name == "openat" && ret ~ /^[0-9]+$/) {
        if (index($0, "O_DIRECTORY")) { kind_of[ret] = "folder"; kind = "may" }
        else if (index($0, "O_CREAT")) kind_of[ret] = "temporary"
        else kind_of[ret] = "data"
      }
      if (name == "close") delete kind_of[fd]
      print name, n, kind
    }' "$1"
}

# The steps of the save on its temporary file, in the order of the trace:
# the writes into it (once, however many), its fsync, its close, the rename
# over the data file, and the fsync of the folder after it. A save whose new
# content might not be on disk before the rename makes it visible, or whose
# rename might not outlive a crash, shows another order.
save_order() {
  awk '
    function quoted(line) { sub(/^[^"]*"/, "", line); sub(/".*/, "", line); return line }
    /O_CREAT/ && /\.saving-/ {
      ret = $0; sub(/.*\) += /, "", ret)
      file_of[ret] = quoted($0)
      next
    }
    renamed && /^fsync\(/ { steps = steps " fsync"; renamed = 0; next }
    /^(write|fsync|close)\(/ {
      fd = $0; sub(/^[a-z]+\(/, "", fd); sub(/[,)].*/, "", fd)
      if (!(fd in file_of)) next
      name = file_of[fd]; call = $0; sub(/\(.*/, "", call)
      if (!(call == "write" && last[name] == "write")) steps_of[name] = steps_of[name] " " call
      last[name] = call
      if (call == "close") delete file_of[fd]
      next
    }
    /^rename/ && /\.saving-/ && /, "datain\.txt"(, [A-Z_]+)?\)/ { steps = steps_of[quoted($0)] " rename"; renamed = 1; next }
    END { sub(/^ /, "", steps); print steps }' "$1"
}

# Lists the temporary files beside the data file, in any folder of the scenario.
temporaries() { find "$1" -name 'datain.txt.saving-??????' | sort; }

# content FILE: the bytes, or a marker for a missing file, as a hex dump.
content() { if [ -e "$1" ]; then od -An -v -tx1 "$1"; else echo missing; fi; }

injections=0 survived=0 failures=0 failed_cleanly=0 tolerated=0 killed=0 stale=0
signalled=0 saved_through=0 ended_by_signal=0
fail() {
  failures=$((failures + 1))
  echo "FAIL [$scenario $1]: $2"
}

# scenario NAME BINARY TARGET (the data file that a save replaces), with the
# prepared folder in $work/NAME.base and the console input in $work/NAME.in.
run_scenario() {
  scenario=$1
  local binary=$2 target=$3
  local base=$work/$scenario.base input=$work/$scenario.in
  local old new
  old=$(content "$base/$target")

  # The reference run: traced, no injection.
  rm -rf "$work/run" && cp -a "$base" "$work/run"
  (cd "$work/run" && "${norandom[@]}" strace -qq -o "$work/trace" "$binary" <"$input" >"$work/out" 2>"$work/err")
  local status=$?
  if [ "$status" != 0 ] || ! grep -qF "$confirmation" "$work/out"; then
    fail reference "status $status"
    cat "$work/err"
    return
  fi
  new=$(content "$work/run/$target")
  cp "$work/err" "$work/reference.err"
  [ "$old" != "$new" ] || fail reference "the session changes nothing"
  if [ -e "$base/$target" ] && [ "$(stat -c %a "$base/$target")" != "$(stat -c %a "$work/run/$target")" ]; then
    fail reference "permission bits not kept"
  fi
  [ -z "$(temporaries "$work/run")" ] || fail reference "temporary file left"

  local order
  order=$(save_order "$work/trace")
  [ "$order" = "write fsync close rename fsync" ] ||
    fail reference "the save's steps are not write, fsync, close, rename, fsync of the folder: $order"

  local calls
  calls=$(path_calls "$work/trace")
  [ -n "$calls" ] || fail reference "no calls found on the load and save path"

  local name n may kind
  while read -r name n may; do
    for kind in error kill TERM INT QUIT HUP; do
      local what="$name#$n $kind"
      local injection
      case $kind in
        error) injection="$name:error=$(errno_for "$name"):when=$n" ;;
        kill) injection="$name:signal=KILL:when=$n" ;;
        *) injection="$name:signal=$kind:when=$n" ;;
      esac
      injections=$((injections + 1))
      rm -rf "$work/run" && cp -a "$base" "$work/run"
      # The outer redirection keeps the shell's note of a killed child quiet.
      (cd "$work/run" &&
        "${norandom[@]}" strace -qq -o /dev/null -e trace="$name" -e inject="$injection" "$binary" <"$input" >"$work/out" 2>"$work/err") 2>/dev/null
      status=$?
      local now left before_failures=$failures
      now=$(content "$work/run/$target")
      left=$(temporaries "$work/run")
      if [ "$now" != "$old" ] && [ "$now" != "$new" ]; then fail "$what" "datain.txt is neither old nor new"; fi
      if grep -qE 'Sanitizer|runtime error' "$work/err"; then fail "$what" "sanitizer report"; fi
      if [ -L "$base/datain.txt" ] && [ ! -L "$work/run/datain.txt" ]; then fail "$what" "the link is gone"; fi
      if [ $kind = kill ]; then
        [ "$status" = 137 ] || fail "$what" "not killed (status $status)"
        if [ -n "$left" ]; then
          stale=$((stale + 1))
          [ "$now" = "$old" ] || fail "$what" "temporary file left beside the new content"
          (cd "$work/run" && "$binary" <"$input" >/dev/null 2>"$work/err.next")
          [ -z "$(temporaries "$work/run")" ] || fail "$what" "the next run kept the temporary file"
          grep -qF "$leftover_removed" "$work/err.next" || fail "$what" "the next run named no removed file"
        fi
        [ $failures = "$before_failures" ] && killed=$((killed + 1))
      elif [ $kind != error ]; then
        signalled=$((signalled + 1))
        [ -z "$left" ] || fail "$what" "temporary file left: $left"
        local signal_status=$((128 + $(kill -l "$kind")))
        if [ "$status" = "$signal_status" ]; then
          # Ended by the signal: during the load, or SIGINT or SIGQUIT after
          # the save.
          if [ $kind != INT ] && [ $kind != QUIT ] && [ "$now" != "$old" ]; then
            fail "$what" "ended by the signal after the file was replaced"
          fi
          [ $failures = "$before_failures" ] && ended_by_signal=$((ended_by_signal + 1))
        elif [ "$status" = 0 ] && [ $kind != INT ] && [ $kind != QUIT ]; then
          [ "$now" = "$new" ] || fail "$what" "status 0 without the new content"
          grep -qF "$confirmation" "$work/out" || fail "$what" "status 0 without the confirmation"
          cmp -s "$work/err" "$work/reference.err" || fail "$what" "status 0 with a new message"
          [ $failures = "$before_failures" ] && saved_through=$((saved_through + 1))
        else
          fail "$what" "exit status $status"
        fi
      elif [ "$status" = 0 ]; then
        # The program lived with the failure: only a call of the list may
        # give that, and then the normal run, all of it.
        [ "$may" = may ] || fail "$what" "a failure of this call went unnoticed (status 0)"
        [ "$now" = "$new" ] || fail "$what" "status 0 without the new content"
        grep -qF "$confirmation" "$work/out" || fail "$what" "status 0 without the confirmation"
        # A lock not taken (the lock refused, or the folder open only for
        # searching and no file to lock instead) is said before anything
        # else; nothing else is.
        { printf '%s\n' "$not_locked"; cat "$work/reference.err"; } >"$work/warned.err"
        if ! cmp -s "$work/err" "$work/reference.err" &&
          ! { [[ $name =~ ^(flock|openat)$ ]] && cmp -s "$work/err" "$work/warned.err"; }; then
          fail "$what" "status 0 with a new message"
        fi
        [ -z "$left" ] || fail "$what" "temporary file left"
        [ $failures = "$before_failures" ] && tolerated=$((tolerated + 1))
      else
        [ "$status" = 1 ] || fail "$what" "exit status $status, not 1"
        [ "$now" = "$old" ] || fail "$what" "failed, yet datain.txt changed"
        [ -z "$left" ] || fail "$what" "temporary file left: $left"
        ! grep -qF "$confirmation" "$work/out" || fail "$what" "confirmation after a failure"
        grep -qF -e "$save_failed" -e "$unreadable" "$work/err" || fail "$what" "no message on standard error"
        [ $failures = "$before_failures" ] && failed_cleanly=$((failed_cleanly + 1))
      fi
      [ $failures = "$before_failures" ] && survived=$((survived + 1))
      [ -z "${FAULT_INJECTION_VERBOSE:-}" ] || echo "$scenario $injection: status $status${left:+, temporary left}"
    done
  done <<<"$calls"
  echo "$scenario: $(wc -l <<<"$calls") calls on the load and save path"
}

# 1. The full edition on a file of 150 records, 50 beyond the table, some
#    20 KB, so the load, the copy of the rest and the save each take several
#    reads or writes; the session deletes one record and changes another.
mkdir "$work/overflow.base"
for i in $(seq 1 150); do
  printf '%s %d %d %s\n' "$(g 张三)$i" "$((1000 + i))" "$((i % 101))" "$(printf 'x%.0s' $(seq 1 100))"
done >"$work/overflow.base/datain.txt"
chmod 640 "$work/overflow.base/datain.txt"
printf 'd\n%s\n1001\nESC\nb\n%s\n%s 77\nESC\ne\n' "$number_kw" "$name_kw" "$(g 张三)2" >"$work/overflow.in"
run_scenario overflow "$full" datain.txt

# 2. The basic edition on a small class: add and change.
mkdir "$work/basic.base"
printf 'A 1001 95\nB 1002 58\n%s 1003 77\n' "$(g 李四)" >"$work/basic.base/datain.txt"
printf 'a\nC 1004 66\nESC\nb\n%s\n1002 60\nESC\ne\n' "$number_kw" >"$work/basic.in"
run_scenario basic "$basic" datain.txt

# 3. datain.txt as a relative symbolic link into a folder: the save goes
#    through the link to its target, the temporary file beside the target.
mkdir -p "$work/link.base/store"
printf 'A 1001 95\n' >"$work/link.base/store/datain.txt"
ln -s store/datain.txt "$work/link.base/datain.txt"
printf 'a\nB 1002 58\nESC\n' >"$work/link.in"
run_scenario link "$full" store/datain.txt

# 4. No data file at all: a failed save must leave none.
mkdir "$work/missing.base"
printf 'a\nA 1001 95\nESC\ne\n' >"$work/missing.in"
run_scenario missing "$full" datain.txt

echo "fault injection: $injections injections, $survived survived" \
  "($failed_cleanly failed cleanly, $tolerated lived with, $killed killed;" \
  "$stale kills left a temporary file), $failures faults"
echo "signals: $signalled injections of SIGTERM, SIGINT, SIGQUIT and SIGHUP," \
  "$saved_through saved through the signal, $ended_by_signal ended by it;" \
  "none may leave a temporary file"
[ "$failures" = 0 ]
