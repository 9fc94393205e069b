#!/usr/bin/env python3
"""Writes the help pages, installer/medium/html_docs/*.html: one page per topic of the help
table (shell/help.cpp) and the contents page f_toc.html that lists them all.

An operation's page is made from what the program knows of it: its name and group and the
rows of its descriptor (captions, kinds, slider and typed ranges) as the registry dump tool
qvopinfo prints them, with the panel's other controls that it prints beside them. Every
other page, and each group's paragraph, is hand-written in resources/helptopics.txt:

    == topic STEM | Title      a page of its own
    == group GROUP ID          the paragraph every page of the group's operations shows
    == extra STEM              paragraphs added to an operation's page

followed by paragraphs separated by blank lines. A paragraph whose lines start with "- " is a
list. [[stem]] or [[stem|text]] links to another page; the rest is plain text.

usage: gen_helppages.py [--check] <qvopinfo>
  --check: exit 1 when a page on disk differs from what would be written, or is left over.
Each page is parsed before it is written: unbalanced tags or a link to a missing page stop it.
"""
import html
import re
import subprocess
import sys
from html.parser import HTMLParser
from pathlib import Path

from gen_opdialogs import panel_table, write_if_changed

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / 'installer' / 'medium' / 'html_docs'
TITLE = 'Lumivexor Q/v'


def help_table():
    text = (ROOT / 'shell' / 'help.cpp').read_text()
    body = text[text.index('HelpTable[HELP_PAIRS + 1] = {'):]
    body = body[:body.index('{nullptr, nullptr}')]
    return re.findall(r'\{"([^"]*)", "([^"]*)"\}', body)


def registry(tool):
    ops = []
    for line in subprocess.run([tool], check=True, capture_output=True, text=True).stdout.splitlines():
        f = line.split('\t')
        if f[0] == 'op':
            # A few names are kept in lower case by the program; the pages show them capitalised.
            ops.append({'id': int(f[1]), 'group': int(f[2]), 'groupname': f[3], 'template': f[4],
                        'flags': f[5], 'key': f[6], 'name': f[6].title() if f[6].islower() else f[6],
                        'rows': []})
        elif f[0] == 'help':
            ops[-1]['help'] = f[1]
        elif f[0] == 'row':
            ops[-1]['rows'].append({'id': int(f[1]), 'kind': int(f[2]), 'min': int(f[3]), 'max': int(f[4]),
                                    'emin': int(f[5]), 'emax': int(f[6]), 'period': int(f[7]), 'caption': f[8]})
    return ops


def panels(tool):
    """Template name (upper case) -> (caption, [(kind, id, text)])."""
    result, current = {}, None
    for line in panel_table(tool):
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        words = re.findall(r'"[^"]*"|\S+', line)
        text = next((w[1:-1] for w in words if w.startswith('"')), '')
        nums = [int(w) for w in words[1:] if re.fullmatch(r'-?\d+', w)]
        texts = [w[1:-1] for w in words if w.startswith('"')]
        if words[0] == 'dialog':
            current = result.setdefault(words[1].upper(), (text, []))
        elif current is None:
            continue
        elif words[0] in ('radioline', 'checkline'):
            # Switches side by side: one entry each.
            kind = 'radio' if words[0] == 'radioline' else 'check'
            current[1].extend((kind, i, t) for i, t in zip(nums, texts))
        elif words[0] == 'swatch' and len(nums) > 1:
            current[1].append(('button', nums[1], texts[-1]))   # the swatch's Set button
        elif words[0] == 'strips':
            current[1].append(('button', nums[1], texts[2]))
        else:
            current[1].append(({'corners': 'radio'}.get(words[0], words[0]), nums[0] if nums else 0, text))
    return result


def hand_texts():
    topics, groups, extras = {}, {}, {}
    section = None
    for line in (ROOT / 'resources' / 'helptopics.txt').read_text().splitlines():
        if line.startswith('#'):
            continue
        m = re.match(r'== (topic|group|extra) (\S+)(?: \| (.*))?$', line)
        if m:
            kind, key, title = m.groups()
            section = {'title': title, 'lines': []}
            {'topic': topics, 'group': groups, 'extra': extras}[kind][int(key) if kind == 'group' else key] = section
        elif section is not None:
            section['lines'].append(line)
    for table in (topics, groups, extras):
        for section in table.values():
            section['paras'] = [p for p in '\n'.join(section['lines']).split('\n\n') if p.strip()]
    return topics, groups, extras


def inline(text, pages):
    out, pos = [], 0
    for m in re.finditer(r'\[\[([^\]|]+)(?:\|([^\]]+))?\]\]', text):
        out.append(html.escape(text[pos:m.start()], quote=False))
        stem, label = m.group(1), m.group(2) or pages.get(m.group(1), m.group(1))
        out.append(f'<a href="{stem}.html">{html.escape(label, quote=False)}</a>')
        pos = m.end()
    out.append(html.escape(text[pos:], quote=False))
    return ''.join(out).replace('\n', ' ').strip()


def paragraphs(paras, pages):
    out = []
    for p in paras:
        lines = p.strip().split('\n')
        if all(l.startswith('- ') for l in lines):
            out.append('<ul>')
            out += [f'<li>{inline(l[2:], pages)}</li>' for l in lines]
            out.append('</ul>')
        else:
            out.append(f'<p>{inline(p, pages)}</p>')
    return out


def page(title, body):
    return '\n'.join(['<!DOCTYPE html>', '<html>',
                      f'<head><meta charset="utf-8"><title>{TITLE} - {html.escape(title, quote=False)}</title></head>',
                      '<body>', '<p><a href="f_toc.html">Contents</a></p>',
                      f'<h1>{html.escape(title, quote=False)}</h1>'] + body + ['</body>', '</html>', ''])


def short_group(name):
    return name[:-len(' Group')] if name.endswith(' Group') else name


KIND_TEXT = {1: 'a number', 2: 'a colour', 3: 'a colour table', 4: 'a second colour table',
             17: 'text', 18: 'text', 20: 'text', 19: 'a number the panel uses while it is open'}


def row_cells(row):
    kind = row['kind']
    if kind == 0:
        if (row['min'], row['max'], row['emin'], row['emax']) == (0, 1, 0, 1):
            return 'on or off', ''
        if row['min'] == row['max']:
            return 'a whole number, its range set by what the operation runs', ''
        slider = f"{row['min']} to {row['max']}"
        typed = f"{row['emin']} to {row['emax']}" if (row['emin'], row['emax']) != (row['min'], row['max']) else 'the same'
        if row['period'] == 360:
            typed += ' (degrees: values wrap round at 360)'
        return slider, typed
    if 5 <= kind <= 16:
        return 'a profile curve', ''
    return KIND_TEXT.get(kind, ''), ''


def op_page(op, group_ops, pages, panel, groups, extras, stem):
    group = short_group(op['groupname'])
    body = []
    hand = groups.get(op['group'])
    if hand:
        body += paragraphs(hand['paras'], pages)
    if stem in extras:
        body += paragraphs(extras[stem]['paras'], pages)
    caption = panel[0] if panel else op['name']
    reach = (f'On the op bar, click the {group} group button (Tab and Shift+Tab step from group to group), '
             f'then {op["name"]}. O, or Operations &gt; Show Operation Controls, opens its panel '
             f'"{html.escape(caption, quote=False)}"; Ctrl+E, or Operations &gt; Execute Operation, runs it on the '
             f'active view{"" if "w" in op["flags"] else ", inside the area selection when there is one"}. '
             'Operations &gt; Save Op. Settings File '
             'keeps the values of the panel, and the panel\'s Help button opens this page.')
    body += ['<h2>Reaching it</h2>', f'<p>{reach}</p>']
    notes = []
    if 's' in op['flags']:
        notes.append('It takes a second image, the source, besides the image it changes.')
    if 'w' in op['flags']:
        notes.append('It always works on the whole image.')
    if 'a' in op['flags']:
        notes.append('It works on the alpha channel.')
    if 'b' in op['flags']:
        notes.append('It needs a brush: make one with Create Brush (Ctrl+B).')
    if notes:
        body.append(f'<p>{" ".join(notes)}</p>')
    texts = {i: t for k, i, t in (panel[1] if panel else []) if t}
    rows, counts = [], {}
    for row in op['rows']:
        name = row['caption'] or texts.get(row['id'], '')
        if not name:
            continue
        name = name[0].upper() + name[1:]
        cells = (name,) + row_cells(row)
        counts[cells] = counts.get(cells, 0) + 1   # rows alike are shown once, counted
    for (name, slider, typed), n in counts.items():
        label = f'{name} ({n} of them)' if n > 1 else name
        rows.append(f'<tr><td>{html.escape(label, quote=False)}</td><td>{html.escape(slider, quote=False)}</td>'
                    f'<td>{html.escape(typed, quote=False)}</td></tr>')
    if rows:
        body += ['<h2>Settings</h2>', '<table border="1">',
                 '<tr><th>Setting</th><th>Slider or value</th><th>Typed into its field</th></tr>'] + rows + ['</table>']
    captions = {r['caption'] for r in op['rows']}
    others = []
    for kind, ident, text in panel[1] if panel else []:
        if kind in ('check', 'radio', 'radiogroup', 'button', 'combo', 'edit', 'checkedit', 'grid', 'ring', 'value',
                    'editpair', 'valuepair') and \
                text not in ('', 'Trend', 'Help') and not any(c and text.startswith(c) for c in captions):
            label = {'check': 'switch', 'radio': 'choice', 'radiogroup': 'choice', 'button': 'button',
                     'combo': 'list', 'edit': 'field', 'checkedit': 'switch with its field', 'grid': 'fields',
                     'ring': 'switches', 'value': 'result', 'editpair': 'fields X and Y',
                     'valuepair': 'results X and Y'}[kind]
            if kind in ('editpair', 'valuepair'):
                text = text.rstrip(':')
            entry = f'{html.escape(text, quote=False)} ({label})'
            if entry not in others:
                others.append(entry)
    if others:
        body += ['<h2>Other controls of the panel</h2>', '<ul>'] + [f'<li>{o}</li>' for o in others] + ['</ul>']
    siblings = []
    for other in group_ops:
        if other is op:
            continue
        s = other.get('stem')
        siblings.append(f'<a href="{s}.html">{html.escape(other["name"], quote=False)}</a>' if s
                        else html.escape(other['name'], quote=False))
    if siblings:
        body.append(f'<p>The other operations of the {group} group: {", ".join(siblings)}.</p>')
    return page(op['name'], body)


class Checker(HTMLParser):
    VOID = {'meta', 'br', 'img', 'hr', 'input', 'link'}

    def __init__(self):
        super().__init__()
        self.stack, self.links, self.errors = [], [], []

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.stack.append(tag)
        self.links += [v for k, v in attrs if k == 'href']

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f'</{tag}> closes {self.stack[-1] if self.stack else "nothing"}')
        else:
            self.stack.pop()


def check(name, text, names):
    c = Checker()
    c.feed(text)
    c.close()
    errors = c.errors + ([f'unclosed {c.stack}'] if c.stack else [])
    errors += [f'link to missing {link}' for link in c.links if link not in names]
    if not text.startswith('<!DOCTYPE html>'):
        errors.append('no doctype')
    if errors:
        sys.exit(f'{name}: ' + '; '.join(errors))


def build(tool):
    pairs = help_table()
    ops = registry(tool)
    topics, groups, extras = hand_texts()
    dialogs = panels(tool)
    stems = []
    for key, stem in pairs:
        if stem not in stems:
            stems.append(stem)
    # Each operation's page is the one the program opens for its name: its help table pair, or
    # for an operation the table does not name the page its name makes.
    for op in ops:
        if not op.get('help', '').startswith('f_op_'):
            sys.exit(f'{op["key"]} ({op["id"]}): the program opens no f_op_ page for its name')
        op['stem'] = op['help']
        if op['stem'] not in stems:
            stems.append(op['stem'])
    titles = {}
    for stem in stems:
        op = next((o for o in ops if o.get('stem') == stem), None)
        if op:
            titles[stem] = op['name']
        elif stem in topics:
            titles[stem] = topics[stem]['title']
        else:
            sys.exit(f'{stem}: no operation and no hand-written topic in resources/helptopics.txt')
    pages = {}
    for stem in stems:
        op = next((o for o in ops if o.get('stem') == stem), None)
        if op:
            same = [o for o in ops if o['group'] == op['group']]
            pages[stem] = op_page(op, same, titles, dialogs.get(op['template'].upper()), groups, extras, stem)
        elif stem != 'f_toc':
            pages[stem] = page(titles[stem], paragraphs(topics[stem]['paras'], titles))
    # The contents: the hand-written pages in the order of the table, then the operations by group.
    body = paragraphs(topics['f_toc']['paras'], titles) if 'f_toc' in topics else []
    body += ['<h2>Using the program</h2>', '<ul>']
    body += [f'<li><a href="{s}.html">{html.escape(titles[s], quote=False)}</a></li>'
             for s in stems if s != 'f_toc' and not s.startswith(('f_op_', 'f_astdz_'))]
    body += ['</ul>', '<h2>Area tools</h2>', '<ul>']
    body += [f'<li><a href="{s}.html">{html.escape(titles[s], quote=False)}</a></li>'
             for s in stems if s.startswith('f_astdz_')]
    body.append('</ul>')
    seen = []
    for op in ops:
        if op['group'] not in seen:
            seen.append(op['group'])
    for g in seen:
        members = [o for o in ops if o['group'] == g and o.get('stem')]
        name = next(o['groupname'] for o in ops if o['group'] == g)
        body += [f'<h2>Operations: {html.escape(short_group(name), quote=False)} group</h2>', '<ul>']
        body += [f'<li><a href="{o["stem"]}.html">{html.escape(o["name"], quote=False)}</a></li>' for o in members]
        body.append('</ul>')
    extra = [s for s in stems if s.startswith('f_op_') and not any(o.get('stem') == s for o in ops)]
    if extra:
        body += ['<h2>More</h2>', '<ul>']
        body += [f'<li><a href="{s}.html">{html.escape(titles[s], quote=False)}</a></li>' for s in extra]
        body.append('</ul>')
    pages['f_toc'] = page('Contents', body).replace('<p><a href="f_toc.html">Contents</a></p>\n', '', 1)
    names = {f'{s}.html' for s in pages}
    for stem, text in pages.items():
        check(f'{stem}.html', text, names)
    return pages


def main():
    args = sys.argv[1:]
    checking = bool(args) and args[0] == '--check'
    if checking:
        args = args[1:]
    if len(args) != 1:
        sys.exit('usage: gen_helppages.py [--check] <qvopinfo>')
    pages = build(args[0])
    wanted = {f'{s}.html': t for s, t in pages.items()}
    present = {p.name for p in OUT.glob('*.html')}
    if checking:
        stale = sorted(n for n in wanted if not (OUT / n).exists() or (OUT / n).read_text() != wanted[n])
        stale += sorted(present - set(wanted))
        if stale:
            print('help pages out of date (run tools/gen_helppages.py build/host/bin/qvopinfo):', ' '.join(stale))
            sys.exit(1)
        return
    OUT.mkdir(parents=True, exist_ok=True)
    for name in present - set(wanted):
        (OUT / name).unlink()
    for name, text in wanted.items():
        write_if_changed(OUT / name, text)


if __name__ == '__main__':
    main()
