#!/usr/bin/env bash
# A scripted walk of the installed program under Xvfb and openbox, driven by
# keys (but for the click that opens a date's calendar, which no key does),
# the program running under LANG=C.UTF-8: log in (the member list
# opened under its box), see the settings the set-up wrote (5 attempts, 2
# minutes), create two money assets; answer the question of 系统初始化 with
# Enter (否: nothing is wiped); open six windows, each a step on from the one
# before, with a date pop-up and a drop-down list shown, cascade and tile
# them, go to the next with Ctrl+Tab and close them all with Ctrl+F4; book an
# income and an expense (each confirmed with Enter on the focused 确定), undo
# the expense, book a transfer, query the journal and save it as a workbook,
# take a manual backup, undo the transfer and restore the backup (the
# transfer is back); buy a flat on a loan and an investment, open the
# investment's 修改投资类资产 and leave it, pay on the flat and repay part of
# its loan, book an income of each, sell part of the investment, save the
# monthly statistics as text; pay and repay on the flat again, buy more of
# the investment and a car on a loan; query the assets and save them as a
# workbook; undo that second round, the sale and both incomes; lock, try a
# wrong password, unlock, exit, start again and log in; then a checker reads
# the book with the program's own libraries.
#
#   walk.sh BUILD_DIR CHECKER [ARGS...]
#
# CHECKER ARGS is run with LEDGORA_WALK_FOLDER set to the program folder. Exit 77
# when Xvfb, openbox, xdotool, ImageMagick or xwininfo are missing.
# Screenshots go to BUILD_DIR/walk-artifacts/.
set -uo pipefail

build=$(cd "${1:?build dir}" && pwd)
[ $# -ge 2 ] || { echo "usage: walk.sh BUILD_DIR CHECKER [ARGS...]" >&2; exit 2; }
checker=("${@:2}")
for tool in Xvfb openbox xdotool import xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

start=$(date +%s)
art="$build/walk-artifacts"
rm -rf "$art" && mkdir -p "$art"
work=$(mktemp -d /tmp/ledgora-walk.XXXXXX)
prog="$work/prog"
app=""
xvfb=""
wm=""

cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

shot() {
  local n
  n=$(ls "$art" | grep -c "\.png$")
  import -window root "$(printf '%s/%03d-%s.png' "$art" "$((n + 1))" "$1")" 2>/dev/null
}

fail() {
  echo "FAIL: $*" >&2
  echo "windows shown:" >&2
  shown >&2
  shot "failure"
  [ -s "$work/app.log" ] && { echo "program output:" >&2; tail -20 "$work/app.log" >&2; }
  exit 1
}

step() { echo "[$(( $(date +%s) - start ))s] $*"; }

# The program's top-level windows that are mapped: "id<TAB>name" per line.
shown() {
  xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": ("ledgora" .*/\1\t\2/p' |
    while IFS=$'\t' read -r id name; do
      xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && printf '%s\t%s\n' "$id" "$name"
    done
}

# Waits until a window of this exact name is shown; prints its id.
# A third argument names a window of that name to pass over.
wait_win() {
  local name=$1 limit=${2:-15} other=${3:-} t=0 id
  while [ "$t" -lt $((limit * 10)) ]; do
    id=$(shown | awk -F'\t' -v n="$name" -v o="$other" '$2 == n && $1 != o {print $1; exit}')
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
    t=$((t + 1))
  done
  return 1
}

wait_gone() {
  local id=$1 limit=${2:-15} t=0
  while [ "$t" -lt $((limit * 10)) ]; do
    shown | grep -q "^$id"$'\t' || return 0
    sleep 0.1
    t=$((t + 1))
  done
  return 1
}

# The whole frame within the 1366x768 screen (given a few seconds to settle,
# as a window being restored moves on from where the manager left it).
inside() {
  local id=$1 x y w h l r t b
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}
    /Width:/{print "w="$2} /Height:/{print "h="$2}')"
  read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
  l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
  geometry="${w}x${h} at $x,$y (frame $l,$r,$t,$b)"
  [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le 1366 ] &&
    [ $((y + h + b)) -le 768 ]
}

on_screen() {
  local id=$1 name=$2 k geometry
  for k in $(seq 30); do
    inside "$id" && return 0
    sleep 0.1
  done
  fail "window $name leaves the screen: $geometry"
}

# Waits for a window, checks it is on screen, takes a screenshot, gives it
# the focus; prints its id. A fourth argument as for wait_win.
expect() {
  local name=$1 label=$2 id
  id=$(wait_win "$name" "${3:-15}" "${4:-}") || fail "window $name did not open ($label)"
  on_screen "$id" "$name"
  focus "$id"
  shot "$label"
  echo "$id"
}

focus() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1
  sleep 0.15
}

keys() { xdotool key --delay 60 "$@"; }
typed() { xdotool type --delay 40 "$1"; }

# Answers a message box of this title with Enter (its default button) and
# waits until it is gone.
answer() {
  local id
  id=$(expect "$1" "$2") || exit 1
  keys Return
  wait_gone "$id" || fail "message $1 ($2) stayed open"
}

# Answers 是 to a question that starts on 否 (before an undo or a restore):
# Tab moves from 否 to 是, Enter presses it.
answer_yes() {
  local id
  id=$(expect "$1" "$2") || exit 1
  keys Tab Return
  wait_gone "$id" || fail "question $1 ($2) stayed open"
}

# The newest screenshot.
last_shot() { ls "$art"/*.png | tail -1; }

# The rectangle in which two screenshots differ above the status bar (its
# clock ticks), as "X Y W H"; nothing when they agree or differ in a text
# cursor only. The MDI windows are not windows of their own on the display:
# this is how the walk sees them.
# A third argument: the first row to compare (0).
changed() {
  local top=${3:-0}
  convert "$1" "$2" -crop 1366x$((735 - top))+0+$top +repage -compose difference -composite -fuzz 2% \
    -format '%@' info: 2>/dev/null |
    sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\3 \4 \1 \2/p' |
    awk '$3 > 3 && $4 > 3'
}

# Waits (up to 10 s) until the screen differs from screenshot BEFORE and
# still does a moment later, keeps that as screenshot LABEL and prints the
# changed rectangle; fails with WHAT when nothing changes.
shot_changed() {
  local before=$1 label=$2 what=$3 box t n
  for t in $(seq 40); do
    import -window root "$work/probe.png" 2>/dev/null
    if [ -n "$(changed "$before" "$work/probe.png")" ]; then
      sleep 0.4
      import -window root "$work/probe.png" 2>/dev/null
      box=$(changed "$before" "$work/probe.png")
      if [ -n "$box" ]; then
        n=$(ls "$art" | grep -c "\.png$")
        cp "$work/probe.png" "$(printf '%s/%03d-%s.png' "$art" "$((n + 1))" "$label")"
        echo "$box"
        return 0
      fi
    fi
    sleep 0.2
  done
  shot "$label"
  fail "$what: nothing changed on screen ($label)"
}

main_title="栎岩家庭理财"

# Key strokes do not count as use: without a mouse movement the program
# locks itself after a minute. The pointer moves along the status bar.
awake() {
  xdotool mousemove $((300 + RANDOM % 400)) 757
}

# Menu `m` (0 = the first) of the menu bar, item `i` (0 = the first, the
# separators not counted), through Alt and the arrow keys.
menu() {
  local m=$1 i=$2 main k
  main=$(wait_win "$main_title") || fail "main window not shown"
  awake
  focus "$main"
  keys alt
  sleep 0.2
  for ((k = 0; k < m; k++)); do keys Right; done
  keys Down
  sleep 0.2
  for ((k = 0; k < i; k++)); do keys Down; done
  keys Return
  sleep 0.5
}

# Under a locale whose own names are English: the program shows Chinese
# month and weekday names, file kinds and dates all the same.
launch() {
  (cd "$prog" && exec env -u LC_ALL -u LANGUAGE LANG=C.UTF-8 ./ledgora) >>"$work/app.log" 2>&1 &
  app=$!
}

wait_exit() {
  local t=0
  while kill -0 "$app" 2>/dev/null; do
    [ "$t" -gt 200 ] && fail "the program did not end"
    sleep 0.1
    t=$((t + 1))
  done
  wait "$app"
  local rc=$?
  app=""
  [ "$rc" -eq 0 ] || fail "the program ended with $rc"
}

# ---- the display, the window manager, the program folder

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
exec 3>&-
openbox >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# Installed as scripts/run.sh installs it, with a home and a lock folder of
# its own so that no other running copy is in the way.
cmake --install "$build" --prefix "$prog" >/dev/null || fail "install failed"
"$prog/ledgora-setup" "$prog" || fail "setup failed"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER
export QT_QPA_PLATFORM=xcb  # the tests around it run offscreen

# ---- first start

step "log in"
launch
login=$(expect "密码验证" login 30) || exit 1
# No member chosen yet on a new installation: the administrator is the last.
# The member list opens under its box, not at the screen's corner; End and
# Enter choose him there.
keys shift+Tab
sleep 0.3
shot login-member
before=$(last_shot)
keys alt+Down
box=$(shot_changed "$before" login-list "the member list") || exit 1
read -r x y _ h <<<"$box"
[ "$x" -gt 0 ] && [ "$y" -gt 0 ] && [ "$h" -gt 10 ] || fail "the member list opened at $x,$y (height $h)"
keys End Return Tab Return
wait_gone "$login" || fail "login stayed open"
main=$(expect "$main_title" main) || exit 1

step "the settings of a new installation"
# The set-up wrote them: 5 attempts, 2 minutes; the dialog shows them.
tr -d '\r' <"$prog/Quvan.ini" | grep -qx 'Max_Count=5' || fail "no Max_Count=5 in Quvan.ini"
tr -d '\r' <"$prog/Quvan.ini" | grep -qx 'LockM=2' || fail "no LockM=2 in Quvan.ini"
menu 0 6
dlg=$(expect "系统配置" settings) || exit 1
keys Escape
wait_gone "$dlg" || fail "the settings dialog stayed open"

step "create two money assets"
# The first account item, a name, an account number, the opening balance;
# the dialog closes after its message.
asset() {
  local name=$1 number=$2 balance=$3 label=$4 dlg
  menu 2 0
  dlg=$(expect "创建货币类资产" "$label-dialog") || exit 1
  keys Down Tab
  typed "$name"
  keys Tab
  typed "$number"
  keys Tab ctrl+a
  typed "$balance"
  keys Return
  answer "提示" "$label-saved"
  wait_gone "$dlg" 5 || { focus "$dlg"; keys Escape; wait_gone "$dlg" || fail "asset dialog stayed open"; }
}
asset WalkCash 6222001 1000 asset
asset WalkBank 6222002 50 asset2

# A booking window opens on its date: one Tab leaves it for the type, then
# the asset, its button and the amount (its "0" selected, so typing replaces
# it). Booked with the keyboard alone: Enter on the focused 确定.
book() {
  local item=$1 amount=$2 desc=$3 label=$4
  menu 3 "$item"
  shot "$label-window"
  keys Tab Tab Tab Tab
  shot "$label-amount"
  typed "$amount"
  # The member: the administrator, the last one.
  keys Tab End Tab Tab
  typed "$desc"
  keys Tab
  shot "$label-filled"
  keys Return
  answer "提示" "$label-confirm"
  answer "提示" "$label-done"
  shot "$label-after"
}

step "系统初始化 answered with Enter"
menu 0 4
# The question starts on 否: Enter wipes nothing and says nothing more (the
# bookings below need the assets just created).
answer "提示" reset-question
wait_win "提示" 2 >/dev/null && fail "Enter on the reset question went on"

step "six windows, each a step on from the one before"
# Each window's changed rectangle ends at the new window's bottom-right
# corner (the window before it only loses its active title bar): a window
# opened where the one before it is, at its size, would end where it did.
awake
sleep 0.3
shot mdi-none
empty=$(last_shot)
prev=$empty
corners=()
open_mdi() {
  local m=$1 i=$2 label=$3 box x y
  menu "$m" "$i"
  box=$(shot_changed "$prev" "mdi-$label" "opening $label") || exit 1
  prev=$(last_shot)
  read -r x y w h <<<"$box"
  corners+=("$((x + w)),$((y + h))")
  opened=$box
  step "  $label: changed $box"
}
open_mdi 3 0 income
# The date pop-up of the booking date (it has the focus) and the type's
# drop-down list: Chinese names, entries aligned.
# No key opens a date's calendar: a click on its arrow, found from the top
# of the window (the first changed row in the middle of it).
read -r x y w h <<<"$opened"
read -r _ _ _ top < <(convert "$empty" "$prev" -crop 1x$((y + h))+$((x + w / 2))+0 +repage \
  -compose difference -composite -fuzz 2% -format '%@' info: 2>/dev/null | sed 's/[x+]/ /g')
[ -n "$top" ] || fail "the income window's top not found"
xdotool mousemove $((x + 269)) $((top + 84)) click 1
box=$(shot_changed "$prev" date-popup "the date pop-up") || exit 1
read -r _ _ _ h <<<"$box"
[ "$h" -gt 100 ] || fail "no calendar opened under the date ($box)"
keys Escape Tab
sleep 0.3
shot type-focus
prev=$(last_shot)
keys alt+Down
box=$(shot_changed "$prev" type-list "the type's drop-down list") || exit 1
read -r _ _ _ h <<<"$box"
[ "$h" -gt 40 ] || fail "no drop-down list opened ($box)"
keys Escape
sleep 0.3
shot type-closed
prev=$(last_shot)
open_mdi 3 1 expense
open_mdi 3 2 transfer
open_mdi 3 3 fixed
fixed_box=$opened
open_mdi 2 1 money-register
open_mdi 2 2 fixed-register
for k in 1 2 3 4 5; do
  [ "${corners[k]}" != "${corners[k - 1]}" ] ||
    fail "window $((k + 1)) opened where the one before it is (${corners[*]})"
done

step "cascade, tile, Ctrl+Tab, Ctrl+F4"
menu 5 0
shot_changed "$prev" mdi-cascade "cascade" >/dev/null || exit 1
prev=$(last_shot)
menu 5 1
shot_changed "$prev" mdi-tile "tile" >/dev/null || exit 1
prev=$(last_shot)
focus "$main"
keys ctrl+Tab
shot_changed "$prev" mdi-next "Ctrl+Tab" >/dev/null || exit 1
prev=$(last_shot)
for k in 1 2 3 4 5 6; do
  keys ctrl+F4
  shot_changed "$prev" "mdi-closed-$k" "Ctrl+F4 ($k)" >/dev/null || exit 1
  prev=$(last_shot)
done
# Below the tool bar (where a button may have kept the focus): the top of
# the area is where the purchase window, too tall for a step, opened.
read -r _ area _ _ <<<"$fixed_box"
[ -z "$(changed "$empty" "$prev" "$area")" ] || fail "windows are left after six Ctrl+F4"

step "book an income"
book 0 "2500.50" "walk income" income
step "book an expense"
book 1 "120.25" "walk expense" expense

step "undo the expense"
menu 3 11
shot undo-window
# It opens on the first date: Tab past the second date and the type to (the
# detail box being off) 查询; the list shows the newest first, the top row
# chosen.
keys Tab Tab Tab space
sleep 0.5
shot undo-list
# On from 查询 past the list to 记帐取消.
keys Tab Tab
shot undo-back
keys space
answer_yes "提示" undo-confirm
answer "提示" undo-done
shot undo-after
# Closed (返回 follows 记帐取消), so that it opens anew for the asset undos.
keys Tab space

step "book a transfer"
menu 3 2
shot transfer-window
# From the date to the type, the paying asset (the first), its button, the
# receiving asset (the last), its button and the amount.
keys Tab Tab Home Tab Tab End Tab Tab ctrl+a
typed "300"
keys Tab End Tab
typed "walk transfer"
keys Tab space
answer "提示" transfer-confirm
answer "提示" transfer-done

step "query the journal and save it as a workbook"
menu 4 3
shot query-window
# As in the undo window: from the first date past the second, the type and
# the operator box to 查询 (the detail box is off), then on past the list to
# 保存到Excel.
keys Tab Tab Tab Tab space
sleep 0.5
shot query-list
keys Tab Tab space
dlg=$(expect "请选择文件" save-dialog) || exit 1
keys ctrl+a
typed "$work/journal.xlsx"
keys Return
wait_gone "$dlg" || fail "save dialog stayed open"
answer "提示" query-saved
[ -s "$work/journal.xlsx" ] || fail "no workbook written"
if command -v unzip >/dev/null; then
  unzip -tq "$work/journal.xlsx" >/dev/null || fail "the workbook is not a whole archive"
  unzip -p "$work/journal.xlsx" xl/sharedStrings.xml | grep -q "walk income" ||
    fail "the workbook lacks the income"
fi
cp "$work/journal.xlsx" "$art/"

step "manual backup"
menu 0 2
shot backup-window
typed "walk backup"
keys Tab space
answer "提示" backup-done

step "undo the transfer and restore the backup that holds it"
menu 3 11
shot restore-undo-window
# As the first undo; the transfer is the newest row.
keys Tab Tab Tab space
sleep 0.5
keys Tab Tab
shot restore-undo-list
keys space
answer_yes "提示" restore-undo-confirm
answer "提示" restore-undo-done
shot restore-undo-after
menu 0 3
shot restore-window
# The list has the focus, the oldest backup chosen: End chooses the newest,
# the walk's own; Tab goes on to 恢复至备份前. The restore closes the undo
# window.
keys End
sleep 0.3
shot restore-chosen
keys Tab space
answer_yes "提示" restore-confirm
answer "提示" restore-done
# The administrator is in the restored book as before: no new login.
sleep 0.5
wait_win "密码验证" 1 >/dev/null && fail "the restore asked to log in again"
shot restore-after
# Past 删除备份 (a manual backup's row) to 返回.
keys Tab Tab space
sleep 0.3
shot restore-closed

# The asset windows end on 确定 after a booking; 返回 is two Tabs on.
close_window() { keys Tab Tab space; sleep 0.3; }

# The asset picker of a window that books on an existing asset: its list
# comes up with the first (here the only) asset chosen; Enter takes it.
pick() {
  local dlg
  keys space
  dlg=$(expect "选择资产" "$1-pick") || exit 1
  keys Return
  wait_gone "$dlg" || fail "asset picker stayed open ($1)"
}

# Confirmation, success message, the window after it; then closed.
booked() {
  shot "$1-filled"
  keys space
  answer "提示" "$1-confirm"
  answer "提示" "$1-done"
  shot "$1-after"
  close_window
}

# A physical asset bought on a loan: ITEM picks the account item. From the
# item to the member, the name, the number, the date, the unit and the
# quantity (the entry date is read-only: no stop); then the total, the
# current price (set from the total; the cost price and the value are
# read-only), the pay type: 商业贷款 is the second. The down payment leaves
# the rest as the loan; paid from WalkCash (the first), past its button to
# the bank (the first), its account number, the loan name it derives, the
# description.
buy_on_loan() {
  local item=$1 name=$2 number=$3 count=$4 total=$5 down=$6 link=$7 desc=$8 label=$9
  menu 3 3
  shot "$label-window"
  keys "$item" Tab End Tab
  typed "$name"
  keys Tab
  typed "$number"
  keys Tab Tab Tab ctrl+a
  typed "$count"
  keys Tab ctrl+a
  typed "$total"
  keys Tab Tab Down Tab ctrl+a
  typed "$down"
  keys Tab Tab Home Tab Tab Home Tab
  typed "$link"
  keys Tab Tab
  typed "$desc"
  keys Tab
  booked "$label"
}

# The windows that book on an existing asset open on their picker button;
# the read-only boxes of the chosen asset and the balance beside a money
# asset take no stop. From the description on: the date and
# 查询资产详细信息 before 确定.
#
# Additional payment: to the payment type (装修, the first), the amount,
# WalkCash, its button, the member and the description.
add_pay() {
  local amount=$1 desc=$2 label=$3
  menu 3 4
  shot "$label-window"
  pick "$label"
  keys Tab Tab ctrl+a
  typed "$amount"
  keys Tab Home Tab Tab End Tab
  typed "$desc"
  keys Tab Tab Tab
  booked "$label"
}

# Repayment: to the amount (the loan's name is read-only too); past
# "repay all" to WalkCash, its button, the member and the description.
repay() {
  local amount=$1 desc=$2 label=$3
  menu 3 5
  shot "$label-window"
  pick "$label"
  keys Tab ctrl+a
  typed "$amount"
  keys Tab Tab Home Tab Tab End Tab
  typed "$desc"
  keys Tab Tab Tab
  booked "$label"
}

step "buy a flat on a loan"
buy_on_loan Home WalkFlat F-01 2 600 100 L-01 "walk flat" flat

step "buy an investment"
menu 3 8
shot fund-window
# From the account item (股票) past the purchase method (新增投资) to the
# name, the code, the member, the unit and the date to the quantity; the
# total, then past the current price to WalkCash and its button (the
# quantity held, the cost price, the value and the balance are read-only).
keys Tab Tab
typed "WalkFund"
keys Tab
typed "600001"
keys Tab End Tab Tab Tab ctrl+a
typed "100"
keys Tab ctrl+a
typed "500"
keys Tab Tab Home Tab Tab
typed "walk fund"
keys Tab
booked fund

step "修改投资类资产 shows the investment's value"
menu 2 3
shot fundreg-window
# From 查询所有 (the other choices take no stop) past the check box to 查询;
# the only row is chosen.
keys Tab Tab space
sleep 0.5
shot fundreg-list
# Past the list to 修改资产. The dialog shows 当前总价值 500, read-only.
keys Tab Tab space
dlg=$(expect "修改投资类资产" fund-modify) || exit 1
keys Escape
wait_gone "$dlg" || fail "修改投资类资产 stayed open"
keys ctrl+F4
sleep 0.3
shot fundreg-closed

step "additional payment"
add_pay 80 "walk repair" addpay

step "loan repayment"
repay 200 "walk repay" repay

step "income of the physical asset"
menu 3 6
shot flatincome-window
pick flatincome
# The income type (租金收入, the first; none is chosen), the amount, the
# receiving asset WalkCash, its button, the member.
keys Tab Home Tab ctrl+a
typed "30"
keys Tab Home Tab Tab End Tab
typed "walk rent"
keys Tab Tab Tab
booked flatincome

step "income of the investment"
menu 3 9
shot fundincome-window
pick fundincome
# The income type (分红, the first), the mode (现金收益, as it is) and the
# amount; then as above.
keys Tab Home Tab Tab ctrl+a
typed "25"
keys Tab Home Tab Tab End Tab
typed "walk dividend"
keys Tab Tab Tab
booked fundincome

step "sell part of the investment"
menu 3 10
shot fundsale-window
pick fundsale
# Past the date to the quantity; the amount (its unit is read-only), past
# the price (read-only too) to the member, then WalkCash, its button, the
# description and, past 查询资产详细信息, 确定.
keys Tab Tab ctrl+a
typed "40"
keys Tab ctrl+a
typed "260"
keys Tab End Tab Home Tab Tab
typed "walk fund sale"
keys Tab Tab
booked fundsale

# Before the next purchase of the investment, which changes the cost price
# that the gain of the sale is reckoned from.
step "monthly statistics saved as text"
menu 4 1
shot stat-window
# From the first month past the last and the member to 查询, then past
# 详细信息 to 保存到文件.
keys Tab Tab Tab space
sleep 0.5
shot stat-list
keys Tab Tab space
dlg=$(expect "请选择文件" stat-save-dialog) || exit 1
keys ctrl+a
typed "$work/stat.txt"
keys Return
wait_gone "$dlg" || fail "save dialog stayed open"
answer "提示" stat-saved
[ -s "$work/stat.txt" ] || fail "no statistics file written"
iconv -f GBK -t UTF-8 "$work/stat.txt" >"$art/stat.txt" || fail "the statistics file is not GBK"
# This month: the income, the rent of the flat, the dividend plus the gain
# of the sale (40 x (6.5 - 5)), nothing spent (the expense was undone).
month=$(date +%Y-%m)
grep -q "^$month"$'\t2500.5\t30\t85\t2615.5\t0\t0\t0\t0\t2615.5\r$' "$art/stat.txt" ||
  fail "the statistics of $month are not as booked"
keys Tab space
sleep 0.3

# A second round, undone below with the sale and the incomes.
step "a second payment and repayment on the flat"
add_pay 20 "walk repair 2" addpay2
repay 50 "walk repay 2" repay2

step "buy more of the investment"
menu 3 8
shot fundmore-window
# 追加投资 (the second method) opens the picker at once; back on the method,
# past the picker button (the name, code and unit are off) to the member and
# the date to the quantity.
keys Tab Down
dlg=$(expect "选择资产" fundmore-pick) || exit 1
keys Return
wait_gone "$dlg" || fail "asset picker stayed open (fundmore)"
keys Tab Tab End Tab Tab ctrl+a
typed "50"
keys Tab ctrl+a
typed "300"
keys Tab Tab Home Tab Tab
typed "walk fund more"
keys Tab
booked fundmore

step "buy a car on a loan"
buy_on_loan Down WalkCar C-01 1 150 50 L-02 "walk car" car

step "query the assets and save them as a workbook"
menu 4 0
shot assets-list
# The list is shown at once; from the check box back past 返回 (查询资产详细信息
# is off while a money asset is chosen) to 保存到Excel.
keys shift+Tab shift+Tab space
dlg=$(expect "请选择文件" assets-save-dialog) || exit 1
keys ctrl+a
typed "$work/assets.xlsx"
keys Return
wait_gone "$dlg" || fail "save dialog stayed open"
answer "提示" assets-saved
[ -s "$work/assets.xlsx" ] || fail "no asset workbook written"
if command -v unzip >/dev/null; then
  for text in WalkFlat WalkFund WalkCar 中国工商银行_购买WalkFlat贷款 中国工商银行_购买WalkCar贷款; do
    unzip -p "$work/assets.xlsx" xl/sharedStrings.xml | grep -q "$text" ||
      fail "the asset workbook lacks $text"
  done
fi
cp "$work/assets.xlsx" "$art/"
keys Tab space
sleep 0.3

step "undo the second round, the sale and both incomes"
menu 3 11
shot asset-undo-window
# As before: both dates to 查询, on past the list to 记帐取消. The newest
# row is chosen after each list. The car's loan row asks first whether both
# its rows go; the other asset undos ask nothing before their message.
keys Tab Tab Tab space
sleep 0.5
keys Tab Tab
shot asset-undo-list
keys space
answer_yes "提示" undo-car-confirm
answer "提示" undo-car-done
for label in fundmore repay2 addpay2 fundsale fundincome flatincome; do
  sleep 0.3
  keys space
  answer "提示" "undo-$label-done"
done
sleep 0.3
shot asset-undo-after
keys Tab space

step "lock, a wrong password, unlock"
menu 0 5
lock=$(expect "栎岩理财软件" locked) || exit 1
# The message of a wrong password has the program's name as its title, wide
# enough for it; then the right one (none) unlocks.
typed "wrong"
keys Return
msg=$(expect "栎岩理财软件" lock-wrong 15 "$lock") || exit 1
w=$(xwininfo -id "$msg" | awk '/Width:/{print $2}')
[ "$w" -ge 160 ] || fail "the message of a wrong password is $w px wide"
keys Return
wait_gone "$msg" || fail "the message of a wrong password stayed open"
focus "$lock"
keys ctrl+a BackSpace
shot lock-cleared
keys Return
wait_gone "$lock" || fail "the lock stayed"
main=$(expect "$main_title" unlocked) || exit 1

step "exit"
keys alt+x
sleep 0.5
shot exit
wait_exit

step "start again"
launch
login=$(expect "密码验证" login-again 30) || exit 1
keys Return
wait_gone "$login" || fail "login stayed open"
main=$(expect "$main_title" main-again) || exit 1
keys alt+x
wait_exit

step "check the book"
LEDGORA_WALK_FOLDER="$prog/" QT_QPA_PLATFORM=offscreen "${checker[@]}" >"$work/check.log" 2>&1 ||
  { cat "$work/check.log" >&2; false; } ||
  fail "the book after the walk is not as expected"
cp "$work/check.log" "$art/"
grep -q '^\[  PASSED  \] 1 test' "$work/check.log" || fail "the checker did not run its one check"
step "done in $(( $(date +%s) - start ))s"
