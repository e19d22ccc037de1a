// The timeline picture (ztpj draw's SVG) in its viewport: zoomed with the
// wheel, the buttons or + and -, panned by dragging, scrolling or the arrow
// keys. It opens at the size where its smallest text is 10 px, or wider
// to fill the viewport.

const kReadableFontPixels = 10;
const kZoomStep = 1.25;
const kPanPixels = 80;
const kMinZoom = 0.1;
const kMaxZoom = 8;

export class Timeline {
  constructor(viewport, zoomLabel) {
    this.viewport = viewport;
    this.zoomLabel = zoomLabel;
    this.svg = null;
    this.zoom = 1;
    this.wire();
  }

  // Shows svgText, or when there is no picture, why.
  show(svgText, emptyReason) {
    const keepZoom = this.svg !== null;
    this.svg = null;
    this.viewport.replaceChildren();
    const svg = svgText && new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
    if (!svg || svg.nodeName !== 'svg') {
      this.viewport.append(Object.assign(document.createElement('p'),
        { className: 'empty', textContent: `No timeline: ${emptyReason}` }));
      this.zoomLabel.textContent = '';
      return;
    }
    this.svg = document.importNode(svg, true);
    this.width = Number(this.svg.getAttribute('width')) || 1200;
    this.height = Number(this.svg.getAttribute('height')) || 600;
    this.viewport.append(this.svg);
    this.setZoom(keepZoom ? this.zoom : this.readableZoom());
  }

  // The zoom at which the smallest text is readable, or fills the
  // viewport's width when that is more.
  readableZoom() {
    const sizes = [...this.svg.querySelectorAll('[font-size]')].map((node) => Number(node.getAttribute('font-size')));
    const smallest = Math.min(...sizes.filter((size) => size > 0), kReadableFontPixels);
    return Math.max(kReadableFontPixels / smallest, this.fitZoom());
  }

  fitZoom() {
    const style = getComputedStyle(this.viewport);
    const room = this.viewport.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    return room > 0 ? room / this.width : 1;
  }

  // Zooms to zoom, keeping the point at (x, y) of the viewport in place.
  setZoom(zoom, x = 0, y = 0) {
    if (!this.svg) return;
    const next = Math.min(kMaxZoom, Math.max(kMinZoom, zoom));
    const ratio = next / this.zoom;
    const left = (this.viewport.scrollLeft + x) * ratio - x;
    const top = (this.viewport.scrollTop + y) * ratio - y;
    this.zoom = next;
    this.svg.style.width = `${this.width * next}px`;
    this.svg.style.height = `${this.height * next}px`;
    this.viewport.scrollTo(left, top);
    this.zoomLabel.textContent = `${Math.round(next * 100)} %`;
  }

  zoomBy(factor) {
    this.setZoom(this.zoom * factor, this.viewport.clientWidth / 2, this.viewport.clientHeight / 2);
  }

  wire() {
    const viewport = this.viewport;
    viewport.addEventListener('wheel', (event) => {
      if (!this.svg || event.shiftKey) return;
      event.preventDefault();
      const box = viewport.getBoundingClientRect();
      this.setZoom(this.zoom * (event.deltaY < 0 ? kZoomStep : 1 / kZoomStep),
        event.clientX - box.left, event.clientY - box.top);
    }, { passive: false });
    viewport.addEventListener('keydown', (event) => {
      const pan = { ArrowLeft: [-kPanPixels, 0], ArrowRight: [kPanPixels, 0],
        ArrowUp: [0, -kPanPixels], ArrowDown: [0, kPanPixels] }[event.key];
      if (pan) viewport.scrollBy(...pan);
      else if (event.key === '+' || event.key === '=') this.zoomBy(kZoomStep);
      else if (event.key === '-') this.zoomBy(1 / kZoomStep);
      else if (event.key === '0') this.setZoom(this.fitZoom());
      else return;
      event.preventDefault();
    });
    let drag = null;
    viewport.addEventListener('pointerdown', (event) => {
      if (!this.svg || event.button !== 0) return;
      drag = { x: event.clientX, y: event.clientY, left: viewport.scrollLeft, top: viewport.scrollTop };
      viewport.setPointerCapture(event.pointerId);
      viewport.classList.add('panning');
    });
    viewport.addEventListener('pointermove', (event) => {
      if (drag) viewport.scrollTo(drag.left - (event.clientX - drag.x), drag.top - (event.clientY - drag.y));
    });
    const release = () => { drag = null; viewport.classList.remove('panning'); };
    viewport.addEventListener('pointerup', release);
    viewport.addEventListener('pointercancel', release);
  }
}
