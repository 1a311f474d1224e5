# SPDX-License-Identifier: MIT
"""Charts of a case: the expansion in h-s and T-s diagrams, a and b over a sweep.

- :func:`expansion`: the states of a :class:`cogen.Result` in an h-s
  (Mollier) and a T-s diagram side by side: the h-s diagram framed around
  the expansion, with lines of constant steam quality in the wet region, the
  T-s diagram over the whole saturation line; both with the isobars of the
  inlet, extraction and condenser pressures.
- :func:`sweep`: ``a`` and ``b`` over the admissible range of extraction
  temperatures, at the points of the program ``cogen-sweep``.
- :func:`expansion_data` and :func:`sweep_data`: the numbers those charts
  draw, for checks and for other plotting tools.

Every coordinate comes from the model or from :mod:`cogen.h2o` and is only
converted for display: enthalpies and entropies divided by 1000 (kJ/kg,
kJ/(kg K)), the library's temperatures less 273.15 (°C).

The labels of the charts (states, isobars, lines of constant quality)
are placed where none covers another, a marker or the frame: each tries
positions around its point, or along its line, and takes the first free one
that crosses the fewest lines, else stands further off with a leader line.
The titles are broken into lines that fit the figure's width.

The functions return :class:`matplotlib.figure.Figure` objects made without
pyplot, so they need no display and no interactive backend: save one with
``fig.savefig("chart.png")`` (the file's extension chooses PNG, SVG or PDF),
or, in a notebook with ``%matplotlib inline``, let it be the value of a cell.

Examples
--------
>>> import cogen, cogen.plot
>>> fig = cogen.plot.expansion(cogen.calculate(540, 140, 0.05, 120))
>>> [ax.get_title() for ax in fig.axes if ax.get_title()]
['h-s (Mollier) diagram', 'T-s diagram']
"""
from __future__ import annotations

import math
from typing import Callable, Dict, List, NamedTuple, Optional, Sequence, Tuple

import numpy as np
from matplotlib.backends.backend_agg import FigureCanvasAgg
from matplotlib.figure import Figure
from matplotlib.path import Path
from matplotlib.text import Annotation, Text
from matplotlib.transforms import Bbox

from . import DEFAULT_EFFICIENCY, _core, calculate_many, limits
from ._core import ModelError, Result, State
from ._text import STATE_LABELS, number as _number

__all__ = [
    "Line",
    "Isobar",
    "QualityLine",
    "ExpansionData",
    "SweepData",
    "STATE_LABELS",
    "SATURATION_T_MIN",
    "SATURATION_T_MAX",
    "KELVIN",
    "PASCAL",
    "QUALITIES",
    "MAX_MARKED_POINTS",
    "expansion_data",
    "expansion",
    "sweep_data",
    "sweep",
]

KELVIN: float = _core.KELVIN
"""K at 0 °C (273.15), as the model converts."""
PASCAL: float = _core.PASCAL
"""Pa per bar (100000), as the model converts."""
SATURATION_T_MIN: float = _core._CHART_SATURATION_T_MIN
"""Lowest temperature of the drawn saturation line, K (the triple point, 0.01 °C)."""
SATURATION_T_MAX: float = _core._CHART_SATURATION_T_MAX
"""Highest temperature of the drawn saturation line, K: the critical point
(373.946 °C)."""
QUALITIES: Tuple[float, ...] = _core._CHART_QUALITIES
"""Steam qualities of the lines of constant quality in the h-s diagram."""
MAX_MARKED_POINTS: int = _core._CHART_MAX_MARKED_POINTS
"""Most points of a sweep drawn with markers; with more, markers would merge
into a band and the curves are lines only (as ``cogen-sweep`` draws them)."""

# The states of the expansion, which frame the h-s diagram.
_EXPANSION_STATES = ("inlet", "extraction_isentropic", "extraction", "condenser_isentropic", "condenser")

# Grey-safe styles: the kinds of line differ in width, dash pattern and
# marker, not only in colour.
_SATURATION = dict(color="black", linewidth=1.3, linestyle="-")
_ISOBAR = dict(color="0.45", linewidth=0.9, linestyle="-.")
_QUALITY = dict(color="#2e7d32", linewidth=0.9, linestyle=":")
_ACTUAL = dict(color="#1f3f8f", linewidth=2.4, linestyle="-")
_ISENTROPIC = dict(color="#b03a2e", linewidth=1.6, linestyle="--")
_MARKERS = {
    "actual": dict(marker="o", markersize=7, color="#1f3f8f", markeredgecolor="black", linestyle="none"),
    "isentropic": dict(
        marker="s", markersize=6.5, color="white", markeredgecolor="#b03a2e", markeredgewidth=1.6, linestyle="none"
    ),
    "liquid": dict(marker="^", markersize=7.5, color="0.55", markeredgecolor="black", linestyle="none"),
}
_KIND = {
    "inlet": "actual",
    "extraction_isentropic": "isentropic",
    "extraction": "actual",
    "condenser_isentropic": "isentropic",
    "condenser": "actual",
    "extraction_liquid": "liquid",
    "condenser_liquid": "liquid",
}


class Line(NamedTuple):
    """Points of a chart in display units (float64 arrays of one length)."""

    T: np.ndarray
    """Temperature, °C."""
    s: np.ndarray
    """Specific entropy, kJ/(kg K)."""
    h: np.ndarray
    """Specific enthalpy, kJ/kg."""


class Isobar(NamedTuple):
    """An isobar as drawn, and the library calls that gave its points."""

    name: str
    """Where the pressure belongs: "inlet", "extraction" or "condenser"."""
    P: float
    """Pressure, Pa (the model's own: inlet and condenser pressure times
    100000, the saturation pressure at the extraction temperature)."""
    T_K: np.ndarray
    """Temperature of each point, K."""
    x: np.ndarray
    """NaN where the point is ``h2o.legacy.state(T=T_K, P=P)`` (compressed
    water or superheated steam), 0 or 1 where it is the saturated liquid or
    vapour ``h2o.legacy.H_PX(P, x)``, ``h2o.legacy.S_PX(P, x)`` at
    ``T_K = h2o.legacy.T_PX(P, x)``: the model's own library, whose states
    the case has (the points of the model's isobar, which the web page draws
    too)."""
    line: Line
    """The points in display units."""


class QualityLine(NamedTuple):
    """A line of constant steam quality in the wet region, as drawn."""

    x: float
    """The quality, one of :data:`QUALITIES`."""
    T_K: np.ndarray
    """Saturation temperatures of the points, K: the consecutive temperatures
    of :attr:`ExpansionData.saturation_T_K` from the one before the first
    point inside the h-s frame to the one after the last (as far as there
    are such)."""
    line: Line
    """The points in display units: at each saturation temperature T,
    ``h = h' + x (h'' - h')`` and ``s = s' + x (s'' - s')`` with the library's
    saturated liquid and vapour of :attr:`ExpansionData.liquid` and
    :attr:`ExpansionData.vapour` (J/kg and J/(kg K), then divided by
    1000)."""


class ExpansionData(NamedTuple):
    """Everything :func:`expansion` draws, in display units."""

    saturation_T_K: np.ndarray
    """Temperatures of the saturation line, K, from 273.16 K to the critical
    point 647.096 K, closer together towards it (where the line turns)."""
    liquid: Line
    """Saturated liquid: ``h2o.saturated_t(T=T, x=0)`` at saturation_T_K."""
    vapour: Line
    """Saturated vapour: ``h2o.saturated_t(T=T, x=1)`` at saturation_T_K."""
    isobars: Tuple[Isobar, Isobar, Isobar]
    """The isobars of the inlet, extraction and condenser pressures."""
    states: Dict[str, Line]
    """Each state of the case (one point), by its name in :data:`cogen.STATE_NAMES`."""
    expansion: Line
    """The actual expansion: inlet, extraction, condenser."""
    isentropic: Tuple[Line, Line]
    """The isentropic expansions: inlet to extraction_isentropic, extraction
    to condenser_isentropic."""
    s_min: float
    """Left end of the entropy axis of the T-s diagram, kJ/(kg K): 0.3 left
    of the leftmost point of the saturation line and the states (the entropy
    of water next to the triple point is about zero), rounded down to 0.1,
    which leaves room for a marker and its label."""
    s_max: float
    """Right end of the entropy axis of the T-s diagram, kJ/(kg K): 0.6 right
    of the rightmost point of the saturation line and the states, rounded up
    to 0.5, which leaves room for their labels."""
    T_max: float
    """Top of the temperature axis, °C: the isobars are drawn up to it."""
    hs_s_limits: Tuple[float, float]
    """Entropy axis of the h-s diagram, kJ/(kg K): the states of the
    expansion (1, 2s, 2, 3s, 3) with a margin."""
    hs_h_limits: Tuple[float, float]
    """Enthalpy axis of the h-s diagram, kJ/kg: the states of the expansion
    with a margin."""
    qualities: Tuple[QualityLine, ...]
    """The lines of constant quality of :data:`QUALITIES` that have a point
    inside the h-s frame, in the order of their quality."""


class SweepData(NamedTuple):
    """The points :func:`sweep` draws."""

    stx_t: np.ndarray
    """Extraction temperatures that the model computed, °C."""
    a: np.ndarray
    """a at each of them."""
    b: np.ndarray
    """b at each of them."""
    limits: Tuple[float, float]
    """The open range of the extraction temperature, °C (:func:`cogen.limits`)."""
    skipped: Dict[float, str]
    """Extraction temperatures that the model rejected, with its message."""


def _point(state: State) -> Line:
    return Line(np.array([state.T]), np.array([state.s / 1000]), np.array([state.h / 1000]))


def _join(*points: Line) -> Line:
    return Line(*(np.concatenate([getattr(p, f) for p in points]) for f in Line._fields))


def _isobar(name: str, P: float, T_max_K: float, s_max: float, extra_T_K: float = math.nan) -> Isobar:
    """The model's isobar (compressed water from 273.16 K to saturation, the
    wet segment, then superheated steam up to T_max_K, cut after its first
    point beyond s_max)."""
    T_K, x, s, h = _core._chart_isobar(P, T_max_K, s_max, extra_T_K)
    return Isobar(name, P, T_K, x, Line(T_K - KELVIN, s / 1000, h / 1000))


def _quality_lines(
    saturation_T_K: np.ndarray, s_limits: Tuple[float, float], h_limits: Tuple[float, float]
) -> Tuple[QualityLine, ...]:
    """The lines of constant quality that reach into the h-s frame, each cut
    to the run of points from the one before the first inside to the one
    after the last."""
    lines = []
    for x in QUALITIES:
        s, h = _core._chart_quality(x)
        inside = np.flatnonzero((s >= s_limits[0]) & (s <= s_limits[1]) & (h >= h_limits[0]) & (h <= h_limits[1]))
        if inside.size == 0:
            continue
        run = slice(max(int(inside[0]) - 1, 0), min(int(inside[-1]) + 2, saturation_T_K.size))
        T_K = saturation_T_K[run]
        lines.append(QualityLine(x, T_K, Line(T_K - KELVIN, s[run], h[run])))
    return tuple(lines)


def expansion_data(result: Result) -> ExpansionData:
    """The numbers that :func:`expansion` draws for a case.

    Parameters
    ----------
    result : cogen.Result
        A case computed by :func:`cogen.calculate`.

    Returns
    -------
    ExpansionData
        The saturation line, the three isobars, the states and the lines of
        the expansion, in °C, kJ/kg and kJ/(kg K), with the library calls
        that gave each isobar point; the frame of the h-s diagram and the
        lines of constant quality inside it.

    Examples
    --------
    >>> import cogen
    >>> data = expansion_data(cogen.calculate(540, 140, 0.05, 120))
    >>> data.states["inlet"].T, data.T_max
    (array([540.]), 600.0)
    >>> [i.name for i in data.isobars]
    ['inlet', 'extraction', 'condenser']
    >>> data.hs_s_limits, data.hs_h_limits
    ((6.3, 7.2), (1900.0, 3600.0))
    >>> [q.x for q in data.qualities]
    [0.75, 0.8, 0.85, 0.9, 0.95]
    """
    if not isinstance(result, Result):
        raise TypeError(f"expansion_data() needs a cogen.Result, not {type(result).__name__}")
    states = {name: _point(state) for name, state in result.states.items()}

    saturation_T_K, liquid_s, liquid_h, vapour_s, vapour_h = _core._chart_saturation()
    liquid = Line(saturation_T_K - KELVIN, liquid_s / 1000, liquid_h / 1000)
    vapour = Line(saturation_T_K - KELVIN, vapour_s / 1000, vapour_h / 1000)

    # The frames of both diagrams (the model's rule): the h-s diagram around
    # the expansion; the T-s diagram over the whole saturation line and every
    # state, temperatures up to the next 50 °C at least 30 °C above the inlet.
    hs_s_limits, hs_h_limits, s_min, s_max, T_max = _core._chart_frames(result)
    T_max_K = T_max + KELVIN

    inlet_T_K = result.tur_t + KELVIN
    isobars = (
        _isobar("inlet", result.tur_p * PASCAL, T_max_K, s_max, inlet_T_K),
        _isobar("extraction", result.stx_p_pa, T_max_K, s_max),
        _isobar("condenser", result.cdr_p * PASCAL, T_max_K, s_max),
    )
    return ExpansionData(
        saturation_T_K=saturation_T_K,
        liquid=liquid,
        vapour=vapour,
        isobars=isobars,
        states=states,
        expansion=_join(states["inlet"], states["extraction"], states["condenser"]),
        isentropic=(
            _join(states["inlet"], states["extraction_isentropic"]),
            _join(states["extraction"], states["condenser_isentropic"]),
        ),
        s_min=float(s_min),
        s_max=float(s_max),
        T_max=float(T_max),
        hs_s_limits=(float(hs_s_limits[0]), float(hs_s_limits[1])),
        hs_h_limits=(float(hs_h_limits[0]), float(hs_h_limits[1])),
        qualities=_quality_lines(saturation_T_K, hs_s_limits, hs_h_limits),
    )


def _pressure(P: float) -> str:
    return f"{P / PASCAL:.4g} bar"


# -- Placing labels -----------------------------------------------------------

_GAP = 1.5
"""Points kept clear around the box of every label (its white box), between
labels and markers and inside the frame."""


class _Spot(NamedTuple):
    """A place for a label: the point it labels (data coordinates), the
    offset of the text from it (points), the text's alignment to that
    offset, and whether a leader line joins text and point."""

    xy: Tuple[float, float]
    offset: Tuple[float, float]
    ha: str
    va: str
    leader: bool = False


# Sides of a point: the unit offset and the alignment of a text there.
_SIDES = {
    "ne": ((0.8, 0.6), "left", "bottom"),
    "e": ((1.0, 0.0), "left", "center"),
    "se": ((0.8, -0.6), "left", "top"),
    "n": ((0.0, 1.0), "center", "bottom"),
    "s": ((0.0, -1.0), "center", "top"),
    "nw": ((-0.8, 0.6), "right", "bottom"),
    "w": ((-1.0, 0.0), "right", "center"),
    "sw": ((-0.8, -0.6), "right", "top"),
}
_RIGHT_FIRST = ("ne", "e", "se", "nw", "w", "sw", "n", "s")
_LEFT_FIRST = ("nw", "w", "sw", "ne", "e", "se", "n", "s")


def _around(xy: Tuple[float, float], radius: float, sides: Sequence[str] = _RIGHT_FIRST) -> List[_Spot]:
    """Spots on the given sides of a point, radius points from it."""
    spots = []
    for side in sides:
        (u, v), ha, va = _SIDES[side]
        spots.append(_Spot(xy, (radius * u, radius * v), ha, va))
    return spots


def _leaders(xy: Tuple[float, float], radii: Sequence[float] = (24, 36, 50)) -> List[_Spot]:
    """Spots further off in twelve directions, joined to the point by a leader line."""
    spots = []
    for radius in radii:
        for degrees in range(45, 405, 30):
            c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
            ha = "left" if c > 0.3 else "right" if c < -0.3 else "center"
            va = "bottom" if s > 0.3 else "top" if s < -0.3 else "center"
            spots.append(_Spot(xy, (radius * c, radius * s), ha, va, True))
    return spots


def _along(ax, x: np.ndarray, y: np.ndarray, from_end: bool, step: float = 8.0) -> List[_Spot]:
    """Spots beside a line, at its points and every step pixels along it,
    as far as they lie inside the axes, from its last point (or its first),
    each with the text above left, below right, above right and below left
    of it."""
    points = ax.transData.transform(np.column_stack([x, y]))
    points = points[np.all(np.isfinite(points), axis=1)]
    if len(points) == 0:
        return []
    run = np.concatenate([[0.0], np.cumsum(np.hypot(*np.diff(points, axis=0).T))])
    at = np.unique(np.concatenate([np.arange(0.0, run[-1], step), run]))
    samples = np.column_stack([np.interp(at, run, points[:, 0]), np.interp(at, run, points[:, 1])])
    frame = ax.bbox
    inside = samples[
        (samples[:, 0] >= frame.x0) & (samples[:, 0] <= frame.x1)
        & (samples[:, 1] >= frame.y0) & (samples[:, 1] <= frame.y1)
    ]
    if from_end:
        inside = inside[::-1]
    to_data = ax.transData.inverted()
    spots = []
    for point in to_data.transform(inside):
        xy = (float(point[0]), float(point[1]))
        for offset, ha, va in (((-3, 3), "right", "bottom"), ((3, -3), "left", "top"),
                               ((3, 3), "left", "bottom"), ((-3, -3), "right", "top")):
            spots.append(_Spot(xy, offset, ha, va))
    return spots


def _is_line(line) -> bool:
    return line.get_linestyle() not in ("None", "none", "", " ")


class _Placer:
    """Places the labels of a figure whose layout is done (drawn once): each
    label goes to a spot where its text box, in display coordinates, lies
    inside its axes and clear of every label placed before and of every
    marker; of such spots it takes the one that crosses the fewest lines."""

    def __init__(self, fig: Figure) -> None:
        self.renderer = fig.canvas.get_renderer()
        self.gap = _GAP * fig.dpi / 72
        self.taken: Dict[object, List[Bbox]] = {}
        self.paths: Dict[object, List[Tuple[object, Path]]] = {}
        self.markers: Dict[object, List[Tuple[float, float]]] = {}

    def box(self, text: Text) -> Bbox:
        """The text's box in display coordinates with the white box behind
        it (whose pad is a share of the font size), without a leader line."""
        if isinstance(text, Annotation):
            text.update_positions(self.renderer)
        box = Text.get_window_extent(text, self.renderer)
        patch = text.get_bbox_patch()
        if patch is None:
            return box
        pad = patch.get_boxstyle().pad * text.get_size() * self.gap / _GAP
        return box.padded(pad + 0.5)

    def take_markers(self, ax) -> None:
        """The markers of the axes' lines without a line (the states) are taken."""
        pixels = self.gap / _GAP
        for line in ax.get_lines():
            if _is_line(line) or line.get_marker() in (None, "None", "none", ""):
                continue
            r = line.get_markersize() / 2 * pixels + 1
            for x, y in line.get_transform().transform(np.column_stack([line.get_xdata(), line.get_ydata()])):
                self.taken.setdefault(ax, []).append(Bbox.from_extents(x - r, y - r, x + r, y + r))
                self.markers.setdefault(ax, []).append((float(x), float(y)))

    def _lines(self, ax) -> List[Tuple[object, Path]]:
        if ax not in self.paths:
            self.paths[ax] = [(line, line.get_transform().transform_path(line.get_path()))
                              for line in ax.get_lines() if _is_line(line)]
        return self.paths[ax]

    def _move(self, text: Annotation, spot: _Spot) -> Bbox:
        text.xy = spot.xy
        text.set_position(spot.offset)
        text.set_horizontalalignment(spot.ha)
        text.set_verticalalignment(spot.va)
        return self.box(text)

    def _free(self, ax, box: Bbox, spot: _Spot) -> bool:
        frame = ax.bbox
        g = self.gap
        if box.x0 < frame.x0 + g or box.x1 > frame.x1 - g or box.y0 < frame.y0 + g or box.y1 > frame.y1 - g:
            return False
        clear = box.padded(g)
        taken = self.taken.get(ax, [])
        if any(clear.overlaps(other) for other in taken):
            return False
        if spot.leader:
            # The leader line, from the point to the middle of the text,
            # crosses no other label or marker.
            start = ax.transData.transform(spot.xy)
            leader = Path([start, ((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2)])
            if any(leader.intersects_bbox(other) for other in taken if not other.contains(*start)):
                return False
        return True

    def _weight(self, ax, box: Bbox, spot: _Spot, weight: Callable[[object], float], marked: bool) -> float:
        """The weight of the lines the box crosses; for the label of a marked
        point without a leader line, 2 more when the box is nearer another
        marker than its own (the label would seem to be that marker's)."""
        crossed = sum(weight(line) for line, path in self._lines(ax) if path.intersects_bbox(box, filled=False))
        if marked and not spot.leader:
            middle = np.array([(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2])
            own = np.hypot(*(middle - ax.transData.transform(spot.xy)))
            others = [np.hypot(*(middle - marker)) for marker in self.markers.get(ax, [])]
            if others and min(others) < own - 3:
                crossed += 2
        return crossed

    def _covered(self, ax, box: Bbox) -> float:
        """How much of the box lies outside the frame or on labels and markers, pixels squared."""
        def area(other: Bbox) -> float:
            width = min(box.x1, other.x1) - max(box.x0, other.x0)
            height = min(box.y1, other.y1) - max(box.y0, other.y0)
            return max(width, 0) * max(height, 0)
        return box.width * box.height - area(ax.bbox) + sum(area(other) for other in self.taken.get(ax, []))

    def place(self, ax, text: Annotation, tiers: Sequence[Tuple[Sequence[_Spot], float]],
              weight: Callable[[object], float], marked: bool = False) -> bool:
        """Moves text to a spot of the first tier that has a free spot
        of a weight (:meth:`_weight`; marked: the text labels a marker) of
        at most the tier's bound: the first of least weight; failing every
        tier, the free spot of least weight of all. Returns False when no
        spot is free: the text then stands where the least of it is covered
        or outside."""
        best = None
        for spots, bound in tiers:
            found = None
            for spot in spots:
                box = self._move(text, spot)
                if not self._free(ax, box, spot):
                    continue
                crossed = self._weight(ax, box, spot, weight, marked)
                if found is None or crossed < found[0]:
                    found = (crossed, spot)
                    if crossed == 0:
                        break
            if found is not None and found[0] <= bound:
                best = found
                break
            if found is not None and (best is None or found[0] < best[0]):
                best = found
        if best is not None:
            spot = best[1]
        else:
            every = [spot for spots, _ in tiers for spot in spots]
            if not every:
                text.set_visible(False)
                return False
            spot = min(every, key=lambda spot: self._covered(ax, self._move(text, spot)))
        box = self._move(text, spot)
        text.arrow_patch.set_visible(spot.leader)
        self.taken.setdefault(ax, []).append(box)
        return best is not None


def _fit_lines(text: Text, groups: Sequence[Sequence[str]], separator: str, width: float, renderer) -> None:
    """Sets the text to its parts, each group on lines of its own, as many
    parts on a line as fit in width pixels (a line broken after a separator
    keeps it without its blanks)."""
    lines = []
    for parts in groups:
        line = ""
        for part in parts:
            trial = part if not line else line + separator + part
            text.set_text(trial)
            if line and text.get_window_extent(renderer).width > width:
                lines.append(line + separator.rstrip())
                line = part
            else:
                line = trial
        lines.append(line)
    text.set_text("\n".join(lines))


# -- The expansion ------------------------------------------------------------

_LABEL_BOX = dict(boxstyle="round,pad=0.1", facecolor="white", edgecolor="none", alpha=0.85)
_LEADER = dict(arrowstyle="-", color="0.3", linewidth=0.7, shrinkA=0, shrinkB=4)


def _label(ax, text: str, xy: Tuple[float, float], **style) -> Annotation:
    """A label of a point, to be placed by :class:`_Placer`: out of the
    layout, with a leader line that shows only where the placement asks."""
    label = ax.annotate(text, xy, xytext=(0, 0), textcoords="offset points", annotation_clip=False,
                        arrowprops=dict(_LEADER), bbox=dict(_LABEL_BOX), **style)
    label.set_in_layout(False)
    label.arrow_patch.set_visible(False)
    return label


def _weight_of(*heavy: str, own: Optional[str] = None) -> Callable[[object], float]:
    """Weights of crossing lines, by gid: 4 for the heavy ones, 2 for the
    labelled line itself, 1 for the others."""
    def weight(line) -> float:
        gid = (line.get_gid() or "").split(":", 1)[-1]
        return 4.0 if gid in heavy else 2.0 if gid == own else 1.0
    return weight


def expansion(result: Result, *, width: float = 12.0, height: float = 6.4, dpi: float = 100.0) -> Figure:
    """The expansion of a case in an h-s (Mollier) and a T-s diagram.

    Left the h-s diagram, framed around the expansion: the states 1, 2s, 2,
    3s and 3 with a margin, the isobars of the inlet, extraction and
    condenser pressures, the saturation line and lines of constant steam
    quality x (:data:`QUALITIES`) in the wet region, each labelled. Right the
    T-s diagram over the whole saturation line from 0.01 °C to the critical
    point, with the same isobars and the saturated
    liquid states 2' and 3' as well. In both the actual expansion inlet -
    extraction - condenser is a solid line, the isentropic expansions are
    dashed, and the states are marked and labelled (1 inlet, 2s/2
    extraction, 3s/3 condenser, 2'/3' saturated liquid); the legend is below
    the diagrams.

    The saturated liquid states show in the T-s diagram only, not in an
    inset of the h-s diagram: in h-s they lie far down the liquid line (a
    few hundred kJ/kg against the expansion's 2000 to 3500), where an inset
    would add a frame and a scale of its own and take room from the
    expansion and its labels, to repeat what the T-s diagram beside it shows
    at full size, on the isobars that join them to the expansion.

    No label covers another, a marker or the frame, and the titles are
    broken into lines that fit the figure's width (see the module's notes).

    Parameters
    ----------
    result : cogen.Result
        A case computed by :func:`cogen.calculate`.
    width, height : float, optional
        Size in inches. Default 12 x 6.4.
    dpi : float, optional
        Dots per inch of raster output. Default 100: 1200 pixels wide.

    Returns
    -------
    matplotlib.figure.Figure
        Not registered with pyplot; ``fig.savefig(name)`` writes it. Its
        axes are the h-s and the T-s diagram, then the legend's.

    Raises
    ------
    TypeError
        ``result`` is not a :class:`cogen.Result`.

    Examples
    --------
    >>> import cogen
    >>> fig = expansion(cogen.calculate(540, 140, 0.05, 120))
    >>> fig.get_size_inches() * fig.dpi
    array([1200.,  640.])
    """
    data = expansion_data(result)
    fig = Figure(figsize=(width, height), dpi=dpi, layout="constrained")
    FigureCanvasAgg(fig)
    panels = fig.subplot_mosaic([["hs", "ts"], ["key", "key"]], height_ratios=(1.0, 0.1))
    hs, ts, key = panels["hs"], panels["ts"], panels["key"]
    labels: Dict[object, Dict[str, Annotation]] = {hs: {}, ts: {}}
    for ax, y, ylabel in (
        (hs, "h", "specific enthalpy h (kJ/kg)"),
        (ts, "T", "temperature T (°C)"),
    ):
        kind = "hs" if ax is hs else "Ts"
        ax.plot(data.liquid.s, getattr(data.liquid, y), gid=f"{kind}:saturation-liquid",
                label="saturation line", **_SATURATION)
        ax.plot(data.vapour.s, getattr(data.vapour, y), gid=f"{kind}:saturation-vapour", **_SATURATION)
        for isobar in data.isobars:
            ax.plot(isobar.line.s, getattr(isobar.line, y), gid=f"{kind}:isobar-{isobar.name}",
                    label="isobars" if isobar.name == "inlet" else None, **_ISOBAR)
        if ax is hs:
            for quality in data.qualities:
                ax.plot(quality.line.s, quality.line.h, gid=f"hs:quality-{quality.x:g}",
                        label="constant quality x (h-s)" if quality is data.qualities[0] else None, **_QUALITY)
        for index, line in enumerate(data.isentropic):
            ax.plot(line.s, getattr(line, y), gid=f"{kind}:isentropic-{index + 1}",
                    label="isentropic expansions" if index == 0 else None, **_ISENTROPIC)
        ax.plot(data.expansion.s, getattr(data.expansion, y), gid=f"{kind}:expansion",
                label="actual expansion", **_ACTUAL)
        for name, point in data.states.items():
            if ax is hs and name not in _EXPANSION_STATES:
                continue
            ax.plot(point.s, getattr(point, y), gid=f"{kind}:state-{name}", zorder=5, clip_on=False,
                    **_MARKERS[_KIND[name]])
            labels[ax][f"state-{name}"] = _label(ax, STATE_LABELS[name], (point.s[0], getattr(point, y)[0]),
                                                 fontsize=11, fontweight="bold", zorder=6)
        for isobar in data.isobars:
            labels[ax][f"isobar-{isobar.name}"] = _label(ax, _pressure(isobar.P), (0, 0), fontsize=9, color="0.2",
                                                         zorder=4)
        ax.set_xlabel("specific entropy s (kJ/(kg K))")
        ax.set_ylabel(ylabel)
        ax.grid(True, color="0.88", linewidth=0.6)
        ax.set_axisbelow(True)
    for quality in data.qualities:
        labels[hs][f"quality-{quality.x:g}"] = _label(hs, f"x = {quality.x:g}", (0, 0), fontsize=8.5,
                                                      color=_QUALITY["color"], zorder=4)
    hs.set_xlim(*data.hs_s_limits)
    hs.set_ylim(*data.hs_h_limits)
    # The T-s diagram from a little below 0 °C, room for the labels of states
    # next to the triple point, to a little above T_max, room for the labels
    # of the isobars' ends.
    ts.set_xlim(data.s_min, data.s_max)
    ts.set_ylim(-0.05 * data.T_max, data.T_max * 1.07)

    hs.set_title("h-s (Mollier) diagram")
    ts.set_title("T-s diagram")
    renderer = fig.canvas.get_renderer()
    room = fig.bbox.width - 4 * _GAP * fig.dpi / 72
    # The legend below the diagrams, in as many columns as fit (of 4, 3, 2).
    key.set_axis_off()
    for columns in (4, 3, 2):
        legend = key.legend(handles=_legend_handles(hs, ts), loc="center", ncol=columns, fontsize=9, frameon=False)
        if legend.get_window_extent(renderer).width <= room:
            break
    key_text = fig.supxlabel("", fontsize=10)
    title = fig.suptitle("", fontsize=12)
    key_groups = [["1 inlet", "2s, 2 extraction: isentropic, actual", "3s, 3 condenser: isentropic, actual",
                   "2', 3' saturated liquid at the extraction and condenser pressures (T-s)"]]
    _fit_lines(key_text, key_groups, ";  ", room, renderer)
    _fit_lines(title, [
        [f"Turbine inlet {_number(result.tur_t)} °C, {_number(result.tur_p)} bar",
         f"condenser {_number(result.cdr_p)} bar",
         f"extraction {_number(result.stx_t)} °C ({_pressure(data.isobars[1].P)})",
         f"isentropic efficiencies {_number(result.eta_hp)}, {_number(result.eta_lp)}"],
        [f"a = {result.a:g}, b = {result.b:g}"],
    ], "; ", room, renderer)

    # The layout is done by the first drawing; the labels, out of it, then
    # find their places.
    fig.canvas.draw()
    _place_labels(fig, data, hs, ts, labels)
    return fig


def _place_labels(fig: Figure, data: ExpansionData, hs, ts, labels) -> None:
    """Places the labels of both diagrams of :func:`expansion`, the states'
    first, then the isobars', the lines of constant quality's."""
    placer = _Placer(fig)
    for ax in (hs, ts):
        placer.take_markers(ax)
    heavy = ("expansion", "isentropic-1", "isentropic-2")
    for ax, y in ((hs, "h"), (ts, "T")):
        for name, point in data.states.items():
            label = labels[ax].get(f"state-{name}")
            if label is None:
                continue
            xy = (float(point.s[0]), float(getattr(point, y)[0]))
            sides = _LEFT_FIRST if _KIND[name] == "isentropic" else _RIGHT_FIRST
            placer.place(ax, label, [(_around(xy, 7, sides), 1), (_around(xy, 13, sides), 1), (_leaders(xy), 0),
                                     (_leaders(xy, (65, 80, 100)), math.inf)], _weight_of(*heavy), marked=True)
        for isobar in data.isobars:
            line = isobar.line
            spots = _along(ax, line.s, getattr(line, y), from_end=True)
            placer.place(ax, labels[ax][f"isobar-{isobar.name}"],
                         [(spots, 2), (_leaders(spots[0].xy) if spots else [], 0)],
                         _weight_of(*heavy, own=f"isobar-{isobar.name}"))
        if ax is hs:
            for quality in data.qualities:
                spots = _along(hs, quality.line.s, quality.line.h, from_end=False)
                placer.place(hs, labels[hs][f"quality-{quality.x:g}"],
                             [(spots, 2), (_leaders(spots[0].xy) if spots else [], 0)],
                             _weight_of(*heavy, own=f"quality-{quality.x:g}"))


def _legend_handles(hs, ts) -> list:
    from matplotlib.lines import Line2D

    order = ["actual expansion", "isentropic expansions", "isobars", "saturation line",
             "constant quality x (h-s)"]
    handles = {}
    for ax in (hs, ts):
        for line in ax.get_lines():
            if line.get_label() in order:
                handles.setdefault(line.get_label(), line)
    return [handles[label] for label in order if label in handles] + [
        Line2D([], [], label="states: actual", **_MARKERS["actual"]),
        Line2D([], [], label="states: isentropic", **_MARKERS["isentropic"]),
        Line2D([], [], label="states: saturated liquid (T-s)", **_MARKERS["liquid"]),
    ]


def sweep_data(
    tur_t: float,
    tur_p: float,
    cdr_p: float,
    n: int = 50,
    *,
    eta_hp: float = DEFAULT_EFFICIENCY,
    eta_lp: float = DEFAULT_EFFICIENCY,
    threads: Optional[int] = None,
) -> SweepData:
    """a and b at n extraction temperatures strictly inside the admissible range.

    The temperatures are those of ``cogen-sweep``, from the model's one
    definition of the sweep: ``lo + (hi - lo) * k / (n + 1)``, k = 1 .. n,
    where (lo, hi) is :func:`cogen.limits`; the cases are computed by
    :func:`cogen.calculate_many`.

    Parameters
    ----------
    tur_t, tur_p, cdr_p : float
        Turbine inlet temperature (°C) and pressure (bar), condenser pressure (bar).
    n : int, optional
        Number of points, 1 or more. Default 50.
    eta_hp, eta_lp : float, optional
        Isentropic efficiencies of the two expansions. Default 0.88.
    threads : int, optional
        Threads of :func:`cogen.calculate_many`. Default: one per CPU.

    Returns
    -------
    SweepData
        The temperatures the model computed with their a and b, the range,
        and the rejected temperatures with the model's messages.

    Raises
    ------
    ModelError
        The turbine and condenser conditions are not admissible, or the
        model computed none of the points.
    ValueError
        n is less than 1.

    Examples
    --------
    >>> d = sweep_data(400, 40, 0.1, 5)
    >>> d.stx_t
    array([ 79.89921003, 113.99087185, 148.08253367, 182.17419549,
           216.2658573 ])
    >>> d.b
    array([2.2260026 , 2.23951605, 2.24704629, 2.24570033, 2.25223611])
    """
    if isinstance(n, bool) or not isinstance(n, (int, np.integer)) or n < 1:
        raise ValueError(f"the number of points must be an integer, 1 or more, not {n!r}")
    lo, hi = limits(tur_t, tur_p, cdr_p)
    stx_t = _core._sweep_temperatures(lo, hi, n)
    many = calculate_many(tur_t, tur_p, cdr_p, stx_t, eta_hp=eta_hp, eta_lp=eta_lp, threads=threads)
    skipped = {float(t): str(e) for t, ok, e in zip(stx_t, many.ok, many.error) if not ok}
    if not many.ok.any():
        raise ModelError(f"none of the {n} points could be computed: {many.error[0]}")
    return SweepData(stx_t[many.ok], many.a[many.ok], many.b[many.ok], (lo, hi), skipped)


def sweep(
    tur_t: float,
    tur_p: float,
    cdr_p: float,
    n: int = 50,
    *,
    eta_hp: float = DEFAULT_EFFICIENCY,
    eta_lp: float = DEFAULT_EFFICIENCY,
    threads: Optional[int] = None,
    zoom: bool = False,
    width: float = 9.6,
    height: float = 6.0,
    dpi: float = 100.0,
) -> Figure:
    """a and b over the admissible range of extraction temperatures.

    a on the left axis (solid, circles), b on the right axis (dashed,
    squares), against the extraction temperature, at the points of
    :func:`sweep_data`; rejected points are left out. Up to
    :data:`MAX_MARKED_POINTS` points each is marked; more are drawn as lines
    only, where markers would merge into a band.

    Parameters
    ----------
    tur_t, tur_p, cdr_p, n, eta_hp, eta_lp, threads
        The case and the points, as for :func:`sweep_data`.
    zoom : bool, optional
        False (default): both value axes start at zero, so that the heights
        compare honestly. True: each axis spans its data only.
    width, height : float, optional
        Size in inches. Default 9.6 x 6.
    dpi : float, optional
        Dots per inch of raster output. Default 100.

    Returns
    -------
    matplotlib.figure.Figure
        Not registered with pyplot; ``fig.savefig(name)`` writes it.

    Raises
    ------
    ModelError
        As :func:`sweep_data`.

    Examples
    --------
    >>> fig = sweep(400, 40, 0.1, 20)
    >>> [ax.get_ylim()[0] for ax in fig.axes]
    [0.0, 0.0]
    """
    data = sweep_data(tur_t, tur_p, cdr_p, n, eta_hp=eta_hp, eta_lp=eta_lp, threads=threads)
    fig = Figure(figsize=(width, height), dpi=dpi, layout="constrained")
    FigureCanvasAgg(fig)
    ax_a = fig.subplots()
    ax_b = ax_a.twinx()
    marked = data.stx_t.size <= MAX_MARKED_POINTS
    line_a = ax_a.plot(data.stx_t, data.a, gid="sweep:a", label="a (left axis)", color="#1f3f8f",
                       linewidth=1.8, marker="o" if marked else None, markersize=4)[0]
    line_b = ax_b.plot(data.stx_t, data.b, gid="sweep:b", label="b (right axis)", color="#b03a2e",
                       linewidth=1.8, linestyle=(0, (5, 3)), marker="s" if marked else None, markersize=4)[0]
    if not zoom:
        ax_a.set_ylim(0, max(float(data.a.max()) * 1.05, 1e-300))
        ax_b.set_ylim(0, max(float(data.b.max()) * 1.05, 1e-300))
    ax_a.set_xlabel("extraction temperature STX_T (°C)")
    ax_a.set_ylabel("a: work lost per heat delivered (J/J)")
    ax_b.set_ylabel("b: heat delivered per work of the expansion (J/J)")
    ax_a.grid(True, color="0.88", linewidth=0.6)
    ax_a.legend(handles=[line_a, line_b], loc="lower center", fontsize=9)
    lo, hi = data.limits
    _fit_lines(fig.suptitle("", fontsize=11), [
        [f"Turbine inlet {_number(tur_t)} °C, {_number(tur_p)} bar", f"condenser {_number(cdr_p)} bar",
         f"efficiencies {_number(eta_hp)}, {_number(eta_lp)}"],
        [f"{data.stx_t.size} of {n} points in the admissible range ({lo:.6g}, {hi:.6g}) °C"],
    ], "; ", fig.bbox.width - 4 * _GAP * fig.dpi / 72, fig.canvas.get_renderer())
    return fig


def __dir__() -> List[str]:
    """The public names only: what the module imports for its own use
    (numpy, matplotlib's classes, typing) stays out of dir() and completion."""
    return sorted(set(__all__) | {n for n in globals() if n.startswith("__")})
