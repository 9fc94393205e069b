#!/usr/bin/env python3
"""Writes resources/opdialogs.rc, the operation panels' dialog templates, from the control
table resources/opdialogs.tbl. Layouts are computed here so every panel looks alike.

Table lines:  dialog NAME "Caption"
              row BAR EDIT CAPTION TREND [GRAB] "Label"    (CAPTION/TREND 0: none; GRAB a
                                                      push-like check beside the label)
              bar BAR "Label"     check ID "Text" [TREND]    radio ID "Text" [TREND]
              text ID "Text"      edit ID "Label" [LABEL] ["Units"]    combo ID "Label"
              value ID "Label"    (a result the panel writes: a label and a read-only edit)
              swatch ID           button ID "Text"           small ID "Text"
              space HEIGHT        (room the panel paints itself, in dialog units)
              radiogroup ID "Text" [TREND] (the first radio button of a group)
              column              (the controls after it start a new column to the right)
              grid ID x 9 "Label"  (3 x 3 edits, the ids a column at a time, top to bottom)
              ring ID x 8 "Label"  (check boxes around an empty centre: TL TM TR R BR BM BL L)
              checkedit ID EDIT "Text" (a check box with an edit beside it)
A row whose CAPTION is 0 gets an unnumbered label; text -1 is an unnumbered label too.
Consecutive small buttons share a line; a TREND is a "Trend" button at the line's end.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WIDTH = 200


def parse(path):
    dialogs = []
    for line in path.read_text().splitlines():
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


def emit(d):
    used, out, y = set(), [], 6
    texts = {n[0]: t for k, n, t in d['controls'] if k == 'text'}
    # Ids claimed by a control of their own win over a row's caption or Trend button.
    own = {n[0] for k, n, t in d['controls'] if k not in ('row', 'space', 'column')} | {n[0] for k, n, t in d['controls'] if k == 'row'}
    own |= {n[1] for k, n, t in d['controls'] if k == 'row'}

    def free(i):
        return i and i not in used and i not in own

    def trend_button(n, y):
        if len(n) > 1 and free(n[1]):
            out.append(f'    PUSHBUTTON "Trend", {n[1]}, 152, {y}, 40, 14')
            used.add(n[1])

    columns, tallest, first, smalls, smallx = 0, 6, 0, 0, 6
    for kind, n, text in d['controls']:
        if kind != 'small' and smalls:
            y += 18
            smalls = 0
        if kind == 'column':
            shift_column(out, first, columns * WIDTH)
            tallest, y, columns, first = max(tallest, y), 6, columns + 1, len(out)
            continue
        if kind == 'row':
            bar, edit, cap, trend = n[:4]
            grab = n[4] if len(n) > 4 else 0
            label = texts.get(cap, text)
            width = 50 if grab else 84
            if free(cap) or cap in texts:
                out.append(f'    LTEXT {quote(label)}, {cap}, 6, {y + 3}, {width}, 9')
                used.add(cap)
            elif cap == 0:
                out.append(f'    LTEXT {quote(label)}, -1, 6, {y + 3}, {width}, 9')
            if grab:
                out.append(f'    CONTROL "Grab", {grab}, "Button", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 58, {y}, 30, 14')
                used.add(grab)
            out.append(f'    SCROLLBAR {bar}, 92, {y}, 9, 14, SBS_VERT')
            out.append(f'    EDITTEXT {edit}, 104, {y + 1}, 44, 12, ES_AUTOHSCROLL')
            used.update((bar, edit))
            if free(trend):
                out.append(f'    PUSHBUTTON "Trend", {trend}, 152, {y}, 40, 14')
                used.add(trend)
            y += 18
        elif kind == 'space':
            y += n[0]
            continue
        elif kind == 'text':
            if n[0] in used and n[0] != -1:
                continue
            out.append(f'    LTEXT {quote(text)}, {n[0]}, 6, {y + 2}, 186, 9')
            if n[0] != -1:
                used.add(n[0])
            y += 14
            continue
        elif n[0] in used:
            continue
        elif kind == 'bar':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, 84, 9')
            out.append(f'    SCROLLBAR {n[0]}, 92, {y}, 9, 28, SBS_VERT')
            y += 32
        elif kind == 'check':
            width = 140 if len(n) > 1 else 186
            out.append(f'    AUTOCHECKBOX {quote(text)}, {n[0]}, 6, {y}, {width}, 12')
            trend_button(n, y)
            y += 14 if len(n) == 1 else 16
        elif kind in ('radio', 'radiogroup'):
            group = ', WS_GROUP' if kind == 'radiogroup' else ''
            width = 140 if len(n) > 1 else 186
            out.append(f'    AUTORADIOBUTTON {quote(text)}, {n[0]}, 6, {y}, {width}, 12{group}')
            trend_button(n, y)
            y += 14 if len(n) == 1 else 16
        elif kind == 'checkedit':
            out.append(f'    AUTOCHECKBOX {quote(text)}, {n[0]}, 6, {y}, 84, 12')
            out.append(f'    EDITTEXT {n[1]}, 104, {y}, 44, 12, ES_AUTOHSCROLL')
            used.add(n[1])
            y += 16
        elif kind == 'grid':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y}, 186, 9')
            y += 12
            for i in range(3):
                for col in range(3):
                    out.append(f'    EDITTEXT {n[col * 3 + i]}, {30 + col * 52}, {y}, 44, 12, ES_AUTOHSCROLL')
                y += 15
            used.update(n)
            y += 2
        elif kind == 'ring':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 14}, 84, 9')
            places = [(0, 0), (1, 0), (2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (0, 1)]
            for i, (col, row) in zip(n, places):
                out.append(f'    AUTOCHECKBOX "", {i}, {92 + col * 14}, {y + row * 13}, 10, 10')
            used.update(n)
            y += 42
        elif kind == 'edit':
            label = n[1] if len(n) > 1 else -1
            text, _, units = text.partition('\t')
            out.append(f'    LTEXT {quote(text)}, {label}, 6, {y + 3}, 84, 9')
            if label != -1:
                used.add(label)
            out.append(f'    EDITTEXT {n[0]}, 92, {y + 1}, {56 if units else 100}, 12, ES_AUTOHSCROLL')
            if units:
                out.append(f'    LTEXT {quote(units)}, -1, 152, {y + 3}, 40, 9')
            y += 16
        elif kind == 'value':
            out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, 104, 9')
            out.append(f'    EDITTEXT {n[0]}, 112, {y + 1}, 80, 12, ES_AUTOHSCROLL | ES_READONLY')
            y += 16
        elif kind == 'combo':
            if text:
                out.append(f'    LTEXT {quote(text)}, -1, 6, {y + 3}, 50, 9')
            out.append(f'    COMBOBOX {n[0]}, 58, {y}, 134, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP')
            y += 18
        elif kind == 'swatch':
            # Painted by the panel on its own surface: the static only marks the place.
            out.append(f'    LTEXT "", {n[0]}, 8, {y + 2}, 80, 18, NOT WS_VISIBLE')
            y += 24
        elif kind == 'button':
            # About four dialog units a character, so a long label is not cut at the button's edges.
            out.append(f'    PUSHBUTTON {quote(text)}, {n[0]}, 6, {y}, {max(60, 4 * len(text) + 8)}, 14')
            y += 18
        elif kind == 'small':
            width = max(25, 4 * len(text) + 8)
            out.append(f'    PUSHBUTTON {quote(text)}, {n[0]}, {smallx if smalls else 6}, {y}, {width}, 14')
            smallx = (smallx if smalls else 6) + width + 2
            smalls += 1
        used.add(n[0])
    if smalls:
        y += 18
    shift_column(out, first, columns * WIDTH)
    y = max(tallest, y)
    width = (columns + 1) * WIDTH
    out.append(f'    PUSHBUTTON "Help", 799, {width - 46}, {y + 2}, 40, 14')
    head = [f'{d["name"]} DIALOG 0, 0, {width}, {y + 22}',
            'STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX',
            f'CAPTION {quote(d["caption"])}', 'FONT 8, "MS Shell Dlg"', 'BEGIN']
    return '\n'.join(head + out + ['END', ''])


def main():
    table = ROOT / 'resources' / 'opdialogs.tbl'
    target = ROOT / 'resources' / 'opdialogs.rc'
    body = [emit(d) for d in parse(table)]
    text = ('// Generated by tools/gen_opdialogs.py from resources/opdialogs.tbl: the operation\n'
            '// panels. Edit the table, not this file.\n\n' + '\n'.join(body))
    if len(sys.argv) > 1 and sys.argv[1] == '--check':
        sys.exit(0 if target.exists() and target.read_text() == text else 1)
    target.write_text(text)


if __name__ == '__main__':
    main()
