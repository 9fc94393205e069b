#!/usr/bin/env python3
"""Writes resources/opdialogs.rc, the operation panels' dialog templates, from the controls that
each operation's descriptor lists for its panel (its file's "Panel" text), as the registry dump
tool qvopinfo prints them. Layouts are computed here so every panel looks alike.

usage: gen_opdialogs.py [--check] <qvopinfo>
  --check: exit 1 when resources/opdialogs.rc differs from what would be written.

Table lines:  dialog NAME "Caption"   (made from the descriptor's template and its caption line)
              row BAR EDIT CAPTION TREND [GRAB] "Label"    (CAPTION/TREND 0: none; GRAB a
                                                      push-like check beside the label)
              bar BAR "Label"     check ID "Text" [TREND]    radio ID "Text" [TREND]
              text ID "Text"      edit ID "Label" [LABEL] ["Units"]    combo ID "Label"
              value ID "Label"    (a result the panel writes: a label and a read-only edit)
              swatch ID [BUTTON] ["Label"] ["Text"]  (a painted colour, named, with its Set button)
              button ID "Text"    small ID "Text"
              space HEIGHT        (room the panel paints itself, in dialog units)
              radiogroup ID "Text" [TREND] (the first radio button of a group)
              radioline ID.. "Text"..  checkline ID.. "Text"..  (short switches side by side)
              corners TL TR BL BR [TREND] "Label"  (four radio buttons placed as the corners)
              strips FROM SET TO SET BAR NUMBER "From" "To" "Set" "1"  (two palette strips)
              group ID "Text" .. endgroup  (a group box around the controls between)
              column              (the controls after it start a new column to the right)
              grid ID x 9 "Label"  (3 x 3 edits, the ids a column at a time, top to bottom)
              ring ID x 8 "Label"  (check boxes around an empty centre: TL TM TR R BR BM BL L)
              checkedit ID EDIT "Text" (a check box with an edit beside it)
              editpair ID ID "Label" "First" "Second"   (two edits on one line, each
                                  after its short name: a horizontal and a vertical value)
              valuepair ID ID "Label" "First" "Second"  (the same with two read-outs)
A row whose CAPTION is 0 gets an unnumbered label; text -1 is an unnumbered label too.
Consecutive buttons share a line while they fit; a TREND is a "Trend" button at the line's
end, and so is a "Trend" button that follows a check box, radio button or edit without one.
Labels and buttons are as wide as their texts in the dialog font; a panel that would reach
below LIMIT goes on in another column, so every panel fits a 1024 x 768 screen.
"""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WIDTH = 200


def write_if_changed(path, data):
    """Writes the text or bytes only when the file holds something else, so a build that makes
    the same files again compiles nothing again."""
    data = data.encode() if isinstance(data, str) else data
    if not path.exists() or path.read_bytes() != data:
        path.write_bytes(data)


def panel_table(tool):
    """The control table of every operation panel, in registry order: a "dialog NAME "Caption""
    line made from the op's template and its caption line, then its control lines."""
    lines, template = [], ''
    for line in subprocess.run([tool], check=True, capture_output=True, text=True).stdout.splitlines():
        f = line.split('\t')
        if f[0] == 'op':
            template = f[4]
        elif f[0] == 'panel' and f[1].startswith('caption '):
            lines.append(f'dialog {template} {f[1][len("caption "):]}')
        elif f[0] == 'panel':
            lines.append(f[1])
    return lines


def parse(table):
    dialogs = []
    for line in table:
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        words = re.findall(r'"[^"]*"|\S+', line)
        quoted = [w[1:-1] for w in words if w.startswith('"')]
        text = '\t'.join(quoted)   # a second text is an edit's units
        nums = [int(w) for w in words[1:] if re.fullmatch(r'-?\d+', w)]
        if words[0] == 'dialog':
            dialogs.append({'name': words[1], 'caption': text, 'controls': []})
        else:
            dialogs[-1]['controls'].append((words[0], nums, text))
    return dialogs


def quote(text):
    return '"' + text.replace('"', '""') + '"'


def shift_column(lines, first, offset):
    """Moves the controls emitted since `first` right by `offset` dialog units (their x follows the id)."""
    if not offset:
        return
    pattern = re.compile(r'^(\s+\w+ (?:"(?:[^"]|"")*", )?-?\d+, )(\d+)')
    for i in range(first, len(lines)):
        lines[i] = pattern.sub(lambda m: m.group(1) + str(int(m.group(2)) + offset), lines[i])


# Advance widths in pixels of the printable ASCII characters (32..126) in the dialog font at
# 8 points, and its average character width: a dialog unit is a quarter of that average.
ADVANCE = [3, 3, 5, 8, 6, 12, 8, 3, 4, 4, 7, 9, 3, 4, 3, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 4, 8, 8,
           8, 5, 10, 7, 7, 7, 7, 6, 6, 7, 8, 4, 5, 7, 6, 9, 8, 8, 6, 8, 7, 6, 7, 7, 7, 10, 6, 7, 7, 4,
           4, 4, 8, 6, 6, 7, 6, 6, 7, 7, 4, 7, 7, 3, 3, 6, 3, 9, 7, 6, 6, 7, 4, 5, 4, 7, 5, 8, 5, 5,
           6, 5, 5, 5, 9]
AVERAGE = 6
BOX = 14        # a check box's or radio button's box and the gap after it
LIMIT = 330     # the lowest a control may reach before the panel starts another column


def text_width(text):
    """Width of a caption in dialog units, mnemonic marks left out, rounded up with a little room."""
    text = text.replace('&&', '\0').replace('&', '').replace('\0', '&')
    pixels = sum(ADVANCE[ord(c) - 32] if 32 <= ord(c) < 127 else 10 for c in text)
    return -(-pixels * 4 // AVERAGE) + 2


LABELLED = ('row', 'bar', 'edit', 'ring', 'checkedit', 'swatch', 'corners', 'editpair', 'valuepair')


def label_column(d):
    """The label column is as wide as the dialog's widest row label, at least 84 units."""
    widest = 84
    for kind, n, text in d['controls']:
        if kind in LABELLED:
            widest = max(widest, text_width(text.split('\t')[0]))
    return widest


def height_of(kind, n, text):
    return {'row': 18, 'bar': 32, 'check': 14, 'radio': 14, 'radiogroup': 14, 'checkedit': 16,
            'grid': 59, 'ring': 42, 'edit': 16, 'value': 16, 'combo': 18, 'swatch': 24,
            'button': 18, 'small': 18, 'text': 14 if kind != 'text' else 5 + 9 * -(-text_width(text) * 6 // (5 * 186)), 'corners': 44, 'strips': 132,
            'radioline': 14, 'checkline': 14, 'space': n[0] if n else 0, 'group': 16, 'editpair': 16,
            'valuepair': 14}.get(kind, 0)


def emit(d):
    used, out, y = set(), [], 6
    texts = {n[0]: t for k, n, t in d['controls'] if k == 'text'}
    # Ids claimed by a control of their own win over a row's caption or Trend button.
    own = {n[0] for k, n, t in d['controls'] if k not in ('row', 'space', 'column', 'group', 'endgroup')}
    own |= {n[0] for k, n, t in d['controls'] if k == 'row'} | {n[1] for k, n, t in d['controls'] if k == 'row'}
    lab = label_column(d)
    colw = lab + 116                      # label, bar, edit, Trend
    barx, editx, trendx = lab + 8, lab + 20, lab + 68

    def free(i):
        return i and i not in used and i not in own

    def trend_button(i, y, named=False):
        if free(i) or (named and i not in used):
            out.append(f'    PUSHBUTTON "Trend", {i}, {trendx}, {y}, 40, 14')
            used.add(i)

    def boxed_width(text, trend):
        return min(BOX + text_width(text), colw - 6 - (46 if trend else 0))

    # A line that can still take a Trend button at its end: (y, free) after a check, radio or edit.
    state = {'trend_line': None, 'line_x': None, 'group': None}
    columns, tallest, first = 0, 6, 0
    controls = d['controls']

    def trend_follows(index):
        return index + 1 < len(controls) and controls[index + 1][0] == 'button' and controls[index + 1][2] == 'Trend'

    for index, (kind, n, text) in enumerate(controls):
        # A Trend button right after a switch or field without one goes at that line's end.
        if kind == 'button' and text == 'Trend' and state['trend_line'] is not None and n[0] not in used:
            trend_button(n[0], state['trend_line'], True)
            state['trend_line'] = None
            continue
        packing = kind in ('button', 'small') and state['line_x'] is not None
        if not packing and state['line_x'] is not None:
            y += 18
            state['line_x'] = None
        if kind not in ('column', 'endgroup') and state['group'] is None and y > 6 and not packing:
            if y + height_of(kind, n, text) > LIMIT:
                kind_break = True
            else:
                kind_break = False
            if kind_break:
                shift_column(out, first, columns * colw)
                tallest, y, columns, first = max(tallest, y), 6, columns + 1, len(out)
        state['trend_line'] = None
        if kind == 'column':
            shift_column(out, first, columns * colw)
            tallest, y, columns, first = max(tallest, y), 6, columns + 1, len(out)
            continue
        if kind == 'group':
            state['group'] = (len(out), y, n[0] if n else -1, text)
            y += 12
            continue
        if kind == 'endgroup':
            at, top, gid, gtext = state['group']
            out.insert(at, f'    GROUPBOX {quote(gtext)}, {gid}, 3, {top}, {colw - 6}, {y - top + 2}')
            used.add(gid)
            state['group'] = None
            y += 6
            continue
        if kind == 'row':
            bar, edit, cap, trend = n[:4]
            grab = n[4] if len(n) > 4 else 0
            label = texts.get(cap, text)
            width = 50 if grab else lab
            if free(cap) or cap in texts:
                out.append(f'    LTEXT {quote(label)}, {cap}, 6, {y + 3}, {width}, 9')
                used.add(cap)
            elif cap == 0 or cap in used:
                out.append(f'    LTEXT {quote(label)}, -1, 6, {y + 3}, {width}, 9')
            if grab:
                out.append(f'    CONTROL "Grab", {grab}, "Button", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 58, {y}, 30, 14')
                used.add(grab)
            out.append(f'    SCROLLBAR {bar}, {barx}, {y}, 9, 14, SBS_VERT')
            out.append(f'    EDITTEXT {edit}, {editx}, {y + 1}, 44, 12, ES_AUTOHSCROLL')
            used.update((bar, edit))
            trend_button(trend, y)
            y += 18
        elif kind == 'space':
            y += n[0]
            continue
        elif kind == 'text':
            if n[0] in used and n[0] != -1:
                continue
            # A text wider than the column wraps onto as many lines as it needs.
            lines = -(-text_width(text) * 6 // (5 * (colw - 14)))
            out.append(f'    LTEXT {quote(text)}, {n[0]}, 6, {y + 2}, {colw - 14}, {9 * lines}')
            if n[0] != -1:
                used.add(n[0])
            y += 5 + 9 * lines
            continue
        elif n[0] in used:
            continue
        elif kind == 'bar':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, {lab}, 9')
            out.append(f'    SCROLLBAR {n[0]}, {barx}, {y}, 9, 28, SBS_VERT')
            y += 32
        elif kind in ('check', 'radio', 'radiogroup'):
            trend = n[1] if len(n) > 1 else 0
            if kind == 'check':
                out.append(f'    AUTOCHECKBOX {quote(text)}, {n[0]}, 6, {y}, {boxed_width(text, trend or trend_follows(index))}, 12')
            else:
                group = ', WS_GROUP' if kind == 'radiogroup' else ''
                out.append(f'    AUTORADIOBUTTON {quote(text)}, {n[0]}, 6, {y}, {boxed_width(text, trend or trend_follows(index))}, 12{group}')
            if trend:
                trend_button(trend, y)
            else:
                state['trend_line'] = y
            y += 16 if trend or trend_follows(index) else 14
        elif kind == 'checkedit':
            out.append(f'    AUTOCHECKBOX {quote(text)}, {n[0]}, 6, {y}, {min(lab, BOX + text_width(text))}, 12')
            out.append(f'    EDITTEXT {n[1]}, {editx}, {y}, 44, 12, ES_AUTOHSCROLL')
            used.add(n[1])
            state['trend_line'] = y
            y += 16
        elif kind == 'grid':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y}, {colw - 14}, 9')
            y += 12
            for i in range(3):
                for col in range(3):
                    out.append(f'    EDITTEXT {n[col * 3 + i]}, {30 + col * 52}, {y}, 44, 12, ES_AUTOHSCROLL')
                y += 15
            used.update(n)
            y += 2
        elif kind == 'ring':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 14}, {lab}, 9')
            places = [(0, 0), (1, 0), (2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (0, 1)]
            for i, (col, row) in zip(n, places):
                out.append(f'    AUTOCHECKBOX "", {i}, {barx + col * 14}, {y + row * 13}, 10, 10')
            used.update(n)
            y += 42
        elif kind == 'corners':
            # Four radio buttons in the places of the corners they pick: TL, TR, BL, BR.
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 10}, {lab}, 9')
            for i, (col, row) in zip(n[:4], [(0, 0), (1, 0), (0, 1), (1, 1)]):
                group = ', WS_GROUP' if i == n[0] else ''
                out.append(f'    AUTORADIOBUTTON "", {i}, {barx + col * 24}, {y + 4 + row * 16}, 10, 10{group}')
            used.update(n[:4])
            if len(n) > 4:
                trend_button(n[4], y + 10)
            y += 44
        elif kind in ('radioline', 'checkline'):
            # Short switches side by side, wrapping within the column; a radio line starts a group.
            names, x = text.split('\t'), 6
            for i, name in zip(n, names):
                width = BOX + text_width(name)
                if x > 6 and x + width > colw - 6:
                    y, x = y + 14, 6
                if kind == 'checkline':
                    out.append(f'    AUTOCHECKBOX {quote(name)}, {i}, {x}, {y}, {width}, 12')
                else:
                    group = ', WS_GROUP' if i == n[0] else ''
                    out.append(f'    AUTORADIOBUTTON {quote(name)}, {i}, {x}, {y}, {width}, 12{group}')
                x += width + 4
            used.update(n)
            y += 14
        elif kind == 'strips':
            # Two palette strips side by side, each under its name with its Set button below,
            # and the bar that scrolls both with the number of the first entry shown.
            left, set_left, right, set_right, bar, number = n[:6]
            names = text.split('\t')
            for x, strip, button, name in ((6, left, set_left, names[0]), (48, right, set_right, names[1])):
                out.append(f'    LTEXT {quote(name)}, -1, {x}, {y}, 36, 9')
                out.append(f'    LTEXT "", {strip}, {x}, {y + 12}, 14, 96, NOT WS_VISIBLE')
                out.append(f'    PUSHBUTTON {quote(names[2])}, {button}, {x}, {y + 112}, 36, 14')
            out.append(f'    SCROLLBAR {bar}, 90, {y + 12}, 9, 96, SBS_VERT')
            out.append(f'    LTEXT {quote(names[3])}, {number}, 102, {y + 12}, 30, 9')
            used.update(n[:6])
            y += 132
        elif kind == 'edit':
            label = n[1] if len(n) > 1 else -1
            text, _, units = text.partition('\t')
            out.append(f'    LTEXT {quote(text)}, {label}, 6, {y + 3}, {lab}, 9')
            if label != -1:
                used.add(label)
            out.append(f'    EDITTEXT {n[0]}, {barx}, {y + 1}, {56 if units or trend_follows(index) else 100}, 12, ES_AUTOHSCROLL')
            if units:
                out.append(f'    LTEXT {quote(units)}, -1, {barx + 60}, {y + 3}, {max(40, text_width(units))}, 9')
            else:
                state['trend_line'] = y
            y += 16
        elif kind in ('editpair', 'valuepair'):
            # Under one label, each box after its short name (X, Y): which is which reads off.
            label, first, second = (text.split('\t') + ['', ''])[:3]
            out.append(f'    LTEXT {quote(label)}, -1, 6, {y + 3}, {lab}, 9')
            for i, (ident, name) in enumerate(zip(n[:2], (first, second))):
                x = barx + i * 52
                out.append(f'    LTEXT {quote(name)}, -1, {x}, {y + 3}, 8, 9')
                if kind == 'editpair':
                    out.append(f'    EDITTEXT {ident}, {x + 10}, {y + 1}, 40, 12, ES_AUTOHSCROLL')
                else:
                    out.append(f'    LTEXT "", {ident}, {x + 10}, {y + 3}, 40, 9')
            used.update(n[:2])
            y += height_of(kind, n, text)
        elif kind == 'value':
            vw = max(104, text_width(text))
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, {vw}, 9')
            out.append(f'    EDITTEXT {n[0]}, {vw + 8}, {y + 1}, {colw - vw - 14}, 12, ES_AUTOHSCROLL | ES_READONLY')
            y += 16
        elif kind == 'combo':
            cx = 6
            if text:
                cw = max(50, text_width(text))
                out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, {cw}, 9')
                cx = cw + 8
            out.append(f'    COMBOBOX {n[0]}, {cx}, {y}, {colw - cx - 8}, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP')
            y += 18
        elif kind == 'swatch':
            # Painted by the panel on its own surface: the static only marks the place. A label
            # names it and its "Set" button sits beside it.
            label, _, caption = text.partition('\t')
            sx = 8
            if label:
                out.append(f'    LTEXT {quote(label)}, -1, 6, {y + 6}, {lab}, 9')
                sx = barx
            out.append(f'    LTEXT "", {n[0]}, {sx}, {y + 2}, {50 if len(n) > 1 or label else 80}, 18, NOT WS_VISIBLE')
            if len(n) > 1:
                out.append(f'    PUSHBUTTON {quote(caption)}, {n[1]}, {sx + 54}, {y + 4}, {max(40, text_width(caption) + 8)}, 14')
                used.add(n[1])
            y += 24
        elif kind in ('button', 'small'):
            # Consecutive buttons share a line while they fit in the column.
            width = max(60 if kind == 'button' else 25, text_width(text) + 8)
            x = state['line_x']
            if x is not None and x + width > colw - 6:
                y += 18
                x = None
            x = 6 if x is None else x
            out.append(f'    PUSHBUTTON {quote(text)}, {n[0]}, {x}, {y}, {width}, 14')
            state['line_x'] = x + width + 4
        used.add(n[0])
    if state['line_x'] is not None:
        y += 18
    shift_column(out, first, columns * colw)
    y = max(tallest, y)
    width = (columns + 1) * colw + 4   # the panel's border takes a few pixels of its client
    out.append(f'    PUSHBUTTON "Help", 799, {width - 46}, {y + 2}, 40, 14')
    head = [f'{d["name"]} DIALOG 0, 0, {width}, {y + 22}',
            'STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX',
            f'CAPTION {quote(d["caption"])}', 'FONT 8, "MS Shell Dlg"', 'BEGIN']
    return '\n'.join(head + out + ['END', ''])


def main():
    args = sys.argv[1:]
    checking = bool(args) and args[0] == '--check'
    if checking:
        args = args[1:]
    if len(args) != 1:
        sys.exit('usage: gen_opdialogs.py [--check] <qvopinfo>')
    target = ROOT / 'resources' / 'opdialogs.rc'
    body = [emit(d) for d in parse(panel_table(args[0]))]
    text = ('// Generated by tools/gen_opdialogs.py from the operations\' panel controls: the operation\n'
            '// panels. Edit the controls at the end of the operation\'s file, not this file.\n\n' + '\n'.join(body))
    if checking:
        if not target.exists() or target.read_text() != text:
            print('resources/opdialogs.rc out of date (run tools/gen_opdialogs.py build/host/bin/qvopinfo)')
            sys.exit(1)
        return
    write_if_changed(target, text)


if __name__ == '__main__':
    main()
