#!/usr/bin/env python3
"""Lays a board out as a panel of copies, for timing a large real board:

    bench/make_panel.py BOARD.xml ROWS COLUMNS OUTPUT.xml

Every copy's nets and shapes are moved by the board's width and height (plus
5 mm); the copies' nets get new ids and names ("GND~2"), so that no two copies
share a net. Everything else of the board is kept once, as it is."""
import re
import sys


def shifted(text, dx, dy, id_offset, copy):
    text = re.sub(r'(\sX=")(-?[0-9.eE+-]+)"', lambda m: f'{m[1]}{float(m[2]) + dx:.6f}"', text)
    text = re.sub(r'(\sY=")(-?[0-9.eE+-]+)"', lambda m: f'{m[1]}{float(m[2]) + dy:.6f}"', text)
    if copy == 0:
        return text
    text = re.sub(r'(<Net Id="|\sNetId=")(\d+)"', lambda m: f'{m[1]}{int(m[2]) + id_offset}"', text)
    return re.sub(r'<Name>([^<]*)</Name>', lambda m: f'<Name>{m[1]}~{copy}</Name>', text)


def main():
    board, rows, columns, output = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    text = open(board, encoding='utf-8').read()
    xs = [float(v) for v in re.findall(r'\sX="(-?[0-9.eE+-]+)"', text)]
    ys = [float(v) for v in re.findall(r'\sY="(-?[0-9.eE+-]+)"', text)]
    width, height = max(xs) - min(xs) + 5, max(ys) - min(ys) + 5
    id_offset = max(int(v) for v in re.findall(r'<Net Id="(\d+)"', text)) + 1
    nets = re.search(r'(<Nets>)(.*)(</Nets>)', text, re.S)
    shapes = re.search(r'(<Shapes>)(.*)(</Shapes>)', text, re.S)
    copies = [(r * columns + c, c * width, -r * height) for r in range(rows) for c in range(columns)]
    new_nets = ''.join(shifted(nets[2], dx, dy, k * id_offset, k) for k, dx, dy in copies)
    new_shapes = ''.join(shifted(shapes[2], dx, dy, k * id_offset, k) for k, dx, dy in copies)
    text = text[:shapes.start(2)] + new_shapes + text[shapes.end(2):]
    text = text[:nets.start(2)] + new_nets + text[nets.end(2):]
    open(output, 'w', encoding='utf-8').write(text)


if __name__ == '__main__':
    main()
