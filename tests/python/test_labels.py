# SPDX-License-Identifier: MIT
"""cogen.plot: the texts of the charts, measured as drawn (their boxes in
display coordinates after a drawing, not pixels): no two labels of a diagram
overlap, none covers a state's marker, each lies inside its diagram, and the
titles, axis titles and the legend lie inside the figure and clear of the
labels, over a grid of cases."""
import os

import pytest

import cogen

try:
    import matplotlib  # noqa: F401
except ImportError:
    if os.environ.get("CI") == "true":
        raise
    pytest.skip("matplotlib is missing (Debian package python3-matplotlib)", allow_module_level=True)

from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.text import Text  # noqa: E402
from matplotlib.transforms import Bbox  # noqa: E402

import cogen.plot as plot  # noqa: E402

# TUR_T (°C), TUR_P (bar), CDR_P (bar), STX_T (°C), ETA_HP, ETA_LP; where
# the states 2 and 3 lie.
CASES = [
    # Labels that collided: 140 bar over 39.76 bar; 4.761 bar over 10 bar;
    # 2' over 3' and crowded states; a title wider than the figure and an
    # isobar's label over a diagram's title.
    (540, 140, 0.05, 250, 0.88, 0.88),
    (800, 10, 0.1, 150, 0.5, 0.5),
    (400, 40, 0.1, 60, 0.88, 0.88),
    (350.6621472936049, 165.01905326781912, 163.06049631071104, 349.21602627975619, 0.88, 0.88),
    # Spread over inlet 250 to 800 °C, 1 to 165 bar, condensers from the
    # triple point to 0.5 bar, the range of extraction temperatures and
    # efficiencies 0.5 to 1.
    (540, 140, 0.05, 120, 0.88, 0.88),
    (250, 1, 0.0062, 49.9, 0.88, 0.88),  # 2 superheated, 3 wet
    (250, 10, 0.05, 76.98, 1.0, 1.0),  # both wet, isentropic
    (260, 1.5, 0.7, 100.64, 1.0, 0.5),  # both superheated
    (300, 80, 0.1, 95.65, 0.88, 0.88),  # both wet, 2 at 0.775
    (300, 5, 0.02, 124.97, 0.6, 0.9),
    (350, 165, 0.05, 334.01, 0.88, 0.88),  # extraction next to the inlet's saturation
    (350, 120, 0.5, 93.48, 0.75, 0.75),
    (400, 40, 0.1, 148.08, 0.7, 0.95),
    (400, 100, 0.0062, 31.28, 0.5, 1.0),
    (450, 60, 0.03, 200.13, 0.9, 0.6),
    (480, 20, 0.2, 197.15, 0.95, 0.95),
    (500, 165, 0.01, 178.41, 0.8, 0.85),
    (520, 3, 0.0062, 2.86, 0.88, 0.88),  # extraction next to the condenser's saturation
    (550, 140, 0.05, 330.59, 0.5, 0.5),  # both superheated
    (600, 100, 0.08, 149.31, 1.0, 0.7),
    (600, 1, 0.5, 90.46, 0.9, 0.9),
    (650, 30, 0.04, 59.7, 0.55, 0.8),
    (700, 165, 0.0062, 209.99, 0.88, 0.88),
    (750, 50, 0.3, 234.72, 0.65, 0.65),
    (800, 165, 0.00611213, 3.5, 1.0, 1.0),  # condenser at the triple point
    (800, 2, 0.01, 63.59, 0.5, 0.5),
    (800, 120, 0.5, 154.33, 0.92, 0.5),
]


def text_box(text, renderer):
    """The box of a text as drawn: its letters and the white box behind them."""
    box = Text.get_window_extent(text, renderer)
    patch = text.get_bbox_patch()
    return Bbox.union([box, patch.get_window_extent(renderer)]) if patch is not None else box


def overlap(a, b):
    return min(a.x1, b.x1) > max(a.x0, b.x0) and min(a.y1, b.y1) > max(a.y0, b.y0)


def inside(box, frame):
    return frame.x0 <= box.x0 and box.x1 <= frame.x1 and frame.y0 <= box.y0 and box.y1 <= frame.y1


def drawn_texts(fig):
    """The boxes of a drawn figure: (labels of each diagram, the diagrams'
    frames, titles and axis titles, legend texts, state markers)."""
    canvas = FigureCanvasAgg(fig)
    canvas.draw()
    renderer = canvas.get_renderer()
    hs, ts, key = fig.axes
    labels, frames, markers = {}, {}, {}
    for ax in (hs, ts):
        shown = [t for t in ax.texts if t.get_visible() and t.get_text()]
        labels[ax.get_title()] = [(t.get_text(), text_box(t, renderer)) for t in shown]
        frames[ax.get_title()] = ax.bbox
        markers[ax.get_title()] = []
        for line in ax.get_lines():
            if line.get_gid().split(":")[1].startswith("state-"):
                r = line.get_markersize() / 2 * fig.dpi / 72
                x, y = line.get_transform().transform((line.get_xdata()[0], line.get_ydata()[0]))
                markers[ax.get_title()].append((line.get_gid(), Bbox.from_extents(x - r, y - r, x + r, y + r)))
    titles = [(t.get_text(), text_box(t, renderer)) for t in (fig._suptitle, fig._supxlabel)]
    for ax in (hs, ts):
        titles += [(t.get_text(), text_box(t, renderer)) for t in (ax.title, ax.xaxis.label, ax.yaxis.label)]
    legend = [(t.get_text(), text_box(t, renderer)) for t in key.get_legend().get_texts()]
    return labels, frames, titles, legend, markers, fig.bbox


# Each case at the default size (1200 x 640 pixels), the first four also
# smaller (800 x 500), where the labels have less room.
SIZES = [(case, (12.0, 6.4)) for case in CASES] + [(case, (8.0, 5.0)) for case in CASES[:4]]


@pytest.fixture(scope="module", params=SIZES, ids=[" ".join(map(str, c)) + f" {w:g}x{h:g}" for c, (w, h) in SIZES])
def drawn(request):
    (tur_t, tur_p, cdr_p, stx_t, eta_hp, eta_lp), (width, height) = request.param
    result = cogen.calculate(tur_t, tur_p, cdr_p, stx_t, eta_hp=eta_hp, eta_lp=eta_lp)
    figure = plot.expansion(result, width=width, height=height)
    return result, plot.expansion_data(result), drawn_texts(figure)


def test_no_label_overlaps_another_or_a_marker(drawn):
    _, _, (labels, _, _, _, markers, _) = drawn
    for diagram, boxes in labels.items():
        for i, (text, box) in enumerate(boxes):
            for other, other_box in boxes[i + 1:]:
                assert not overlap(box, other_box), (diagram, text, other)
            for marker, marker_box in markers[diagram]:
                assert not overlap(box, marker_box), (diagram, text, marker)


def test_every_label_lies_inside_its_diagram(drawn):
    _, _, (labels, frames, _, _, _, _) = drawn
    for diagram, boxes in labels.items():
        for text, box in boxes:
            assert inside(box, frames[diagram]), (diagram, text, box, frames[diagram])


def test_titles_and_legend_lie_inside_the_figure_clear_of_the_labels_and_each_other(drawn):
    _, _, (labels, _, titles, legend, _, figure) = drawn
    every_label = [item for boxes in labels.values() for item in boxes]
    for text, box in titles + legend:
        assert inside(box, figure), (text, box, figure)
        for label, label_box in every_label:
            assert not overlap(box, label_box), (text, label)
    for i, (text, box) in enumerate(titles + legend):
        for other, other_box in (titles + legend)[i + 1:]:
            assert not overlap(box, other_box), (text, other)


def test_each_label_is_there(drawn):
    # The placement may move a label, never drop it.
    result, data, (labels, _, titles, _, _, _) = drawn
    hs = sorted(text for text, _ in labels["h-s (Mollier) diagram"])
    ts = sorted(text for text, _ in labels["T-s diagram"])
    pressures = [f"{i.P / 1e5:.4g} bar" for i in data.isobars]
    qualities = [f"x = {q.x:g}" for q in data.qualities]
    assert ts == sorted(["1", "2s", "2", "3s", "3", "2'", "3'", *pressures])
    assert hs == sorted(["1", "2s", "2", "3s", "3", *pressures, *qualities])
