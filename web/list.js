// The list: the files in merge order, one row each with what is known of it and its buttons, and
// the bundles waiting for the user to say which of their .cnf files to merge; where the focus
// goes once the list is drawn again; and reordering by dragging.
"use strict";

TAVU.list = (function () {
  const { state, $, element, button, words, place, fileWarnings, copyOf, mergedLines } = TAVU.state;
  let focusAfter = null;  // { id, action }: the control to focus once the list is drawn again

  // What the next drawing gives the focus to.
  function focusOn(target) {
    focusAfter = target;
  }

  // One row per file, made once and then brought up to date, so that a row being clicked or
  // read is never swapped for a copy under the pointer when an answer comes in.
  const rows = new Map();  // file id -> the row's elements

  function newRow(file) {
    const row = { item: element("li"), head: element("div", "file-head"), about: element("span", "about") };
    row.item.draggable = true;
    row.item.dataset.id = file.id;
    // Focus rests on the row after a move that leaves none of its buttons to press safely.
    row.item.tabIndex = -1;
    row.name = element("span", "name");
    row.hint = element("span", "hint");
    // Named on request: a bundle may miss many.
    row.missing = element("details", "missing");
    row.missing.append(element("summary"), element("p", "names"));
    row.missing.addEventListener("toggle", () => TAVU.app.render());
    row.about.append(row.name, row.hint, row.missing);
    const controls = element("span", "controls");
    row.up = button("", "", "up", file.id, false, () => TAVU.app.moveTo(file.id, place(file.id) - 1, "up"));
    row.down = button("", "", "down", file.id, false, () => TAVU.app.moveTo(file.id, place(file.id) + 1, "down"));
    row.top = button("", "", "top", file.id, false, () => TAVU.app.moveTo(file.id, 0, "top"));
    row.remove = button("", "", "remove", file.id, false, () => TAVU.app.remove(file.id));
    controls.append(row.up, row.down, row.top, row.remove);
    row.head.append(row.about, controls);
    row.warnings = element("ul", "warnings");
    row.warnings.id = "warnings-" + file.id;
    row.item.append(row.head, row.warnings);
    row.said = null;
    return row;
  }

  function setButton(b, text, label, disabled) {
    const words = b.lastChild && b.lastChild.nodeType === Node.TEXT_NODE ? b.lastChild : b.appendChild(document.createTextNode(""));
    if (words.data !== text) words.data = text;
    if (b.getAttribute("aria-label") !== label) b.setAttribute("aria-label", label);
    if (b.disabled !== disabled) b.disabled = disabled;
  }

  function renderFiles() {
    const w = words();
    const list = $("files");
    const held = document.activeElement;
    if (!focusAfter && held && list.contains(held) && held.dataset.id) {
      focusAfter = { id: Number(held.dataset.id), action: held.dataset.action || "row" };
    }
    const last = state.files.length - 1;
    const shown = new Set(state.files.map((file) => file.id));
    for (const [id, row] of rows) {
      if (!shown.has(id)) {
        row.item.remove();
        rows.delete(id);
      }
    }
    state.files.forEach((file, index) => {
      if (!rows.has(file.id)) rows.set(file.id, newRow(file));
      const row = rows.get(file.id);
      // In place already, a row stays put: moving it would take the focus from it.
      if (list.children[index] !== row.item) list.insertBefore(row.item, list.children[index] || null);
      row.item.setAttribute("aria-label", file.label);
      row.item.toggleAttribute("data-counting", !file.look);
      row.name.textContent = file.label;
      const facts = [];
      if (file.from) facts.push(w.from(file.from));
      facts.push(w.size(file.bytes.length));
      if (!file.look) facts.push(w.counting);
      else if (!file.look.failed) facts.push(w.lines(file.look.lines));
      if (file.folder && !file.gather) facts.push(w.lookingUp);
      else if (file.gather && !file.gather.failed) facts.push(w.names(file.gather.names, file.gather.missing.length));
      if (index === 0) facts.push(w.receives);
      const numbers = state.numbers && state.numbers.get(file.id);
      if (numbers) facts.push(numbers.any ? w.willReceive(numbers.first, numbers.last) : w.willReceiveNone);
      row.hint.textContent = facts.join(" · ");
      const missing = file.gather && !file.gather.failed ? file.gather.missing : [];
      row.missing.hidden = missing.length === 0;
      const summary = missing.length === 0 ? "" : row.missing.open ? w.missingHide(missing.length) : w.missingShow(missing.length);
      if (row.missing.firstChild.textContent !== summary) row.missing.firstChild.textContent = summary;
      row.missing.lastChild.textContent = w.nameList(missing);
      setButton(row.up, w.up, w.moveUp(file.label), index === 0);
      setButton(row.down, w.down, w.moveDown(file.label), index === last);
      setButton(row.top, w.top, w.moveTop(file.label), index === 0);
      setButton(row.remove, w.remove, w.removeOne(file.label), false);
      const warnings = fileWarnings(file);
      const copy = copyOf(file);
      const said = state.language + warnings.join("\n") + (copy ? "+" : "");
      if (said !== row.said) {
        row.said = said;
        row.warnings.replaceChildren();
        for (const text of warnings) row.warnings.append(element("li", "", text));
        if (copy) {
          const li = element("li");
          li.append(button(w.removeCopy, w.removeCopyOf(file.label), "remove-copy", file.id, false, () => TAVU.app.remove(file.id)));
          row.warnings.append(li);
        }
      }
      // Heard with the row and with its Remove button, where they help decide.
      row.warnings.hidden = warnings.length === 0;
      for (const e of [row.item, row.remove]) {
        if (warnings.length > 0) e.setAttribute("aria-describedby", row.warnings.id);
        else e.removeAttribute("aria-describedby");
      }
    });
    const total = $("files-total");
    total.hidden = state.files.length < 2;
    total.textContent = w.total(state.files.length, mergedLines());
    $("remove-all").hidden = state.files.length === 0;
  }

  // The bundles waiting for the user to say which of their .cnf files to merge. Drawn anew only
  // when one comes or goes, so that a box being ticked keeps its focus.
  let choosingDrawn = "";
  function renderChoosing() {
    const w = words();
    const key = state.language + ":" + state.choosing.map((choice) => choice.id).join(",");
    if (key === choosingDrawn) return;
    choosingDrawn = key;
    const box = $("choosing");
    box.replaceChildren();
    for (const choice of state.choosing) {
      const set = element("fieldset", "choosing");
      set.id = "choosing-" + choice.id;
      set.tabIndex = -1;
      set.append(element("legend", "", w.chooseLegend(choice.bundle.source, choice.bundle.cnfs.length)));
      choice.bundle.cnfs.forEach((cnf, index) => {
        const row = element("div", "choice");
        const tick = element("input");
        tick.type = "checkbox";
        tick.id = `choice-${choice.id}-${index}`;
        tick.checked = choice.chosen.has(index);
        tick.addEventListener("change", () => {
          if (tick.checked) choice.chosen.add(index);
          else choice.chosen.delete(index);
        });
        const label = element("label", "", cnf.label);
        label.htmlFor = tick.id;
        const where = element("span", "hint", w.from(choice.folders[cnf.folder].label) + " · " + w.size(cnf.bytes.length));
        row.append(tick, label, where);
        set.append(row);
      });
      const actions = element("p", "actions");
      const add = element("button", "", w.addChosen);
      add.type = "button";
      add.addEventListener("click", () => TAVU.app.chosen(choice, true));
      const cancel = element("button", "secondary", w.cancelChoice);
      cancel.type = "button";
      cancel.addEventListener("click", () => TAVU.app.chosen(choice, false));
      actions.append(add, " ", cancel);
      set.append(actions);
      box.append(set);
    }
  }

  // What could not be added, each with why and a button that dismisses it. Drawn anew only when
  // one comes or goes, so that a button keeps its focus.
  let refusedDrawn = "";
  function renderRefused() {
    const w = words();
    const key = state.language + ":" + state.refused.map((one) => one.id).join(",");
    if (key === refusedDrawn) return;
    refusedDrawn = key;
    const list = $("refused");
    list.replaceChildren();
    for (const one of state.refused) {
      const item = element("li");
      item.append(element("span", "", w.refusal(one)));
      const dismiss = element("button", "secondary", w.dismiss);
      dismiss.type = "button";
      dismiss.id = "dismiss-" + one.id;
      dismiss.setAttribute("aria-label", w.dismissOne(one.name));
      dismiss.addEventListener("click", () => TAVU.app.dismiss(one.id));
      item.append(dismiss);
      list.append(item);
    }
    $("refused-box").hidden = state.refused.length === 0;
  }

  // Puts focus where the last move or removal leaves the user: on the same button of the moved
  // row while it can still be pressed, or else on the row itself. Never on a button that moves
  // the file back, or removes it, when the key is pressed again; never on the page itself.
  function restoreFocus() {
    if (!focusAfter) return;
    const { id, action } = focusAfter;
    focusAfter = null;
    if (id === null) {
      $(action)?.focus();
      return;
    }
    const target = document.querySelector(`#files button[data-id="${id}"][data-action="${action}"]`);
    if (target && !target.disabled) target.focus();
    else document.querySelector(`#files li[data-id="${id}"]`)?.focus();
  }

  function wireDragging() {
    const list = $("files");
    let dragged = null;
    list.addEventListener("dragstart", (event) => {
      const item = event.target.closest("li[data-id]");
      if (!item) return;
      dragged = Number(item.dataset.id);
      event.dataTransfer.effectAllowed = "move";
      event.dataTransfer.setData("text/plain", item.querySelector(".name").textContent);
    });
    list.addEventListener("dragover", (event) => {
      if (dragged === null || !event.target.closest("li[data-id]")) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
    });
    list.addEventListener("drop", (event) => {
      const item = event.target.closest("li[data-id]");
      if (dragged === null || !item) return;
      event.preventDefault();
      event.stopPropagation();
      const id = dragged;
      dragged = null;
      TAVU.app.moveTo(id, place(Number(item.dataset.id)), "row");
    });
    list.addEventListener("dragend", () => {
      dragged = null;
    });
  }

  return { renderFiles, renderChoosing, renderRefused, restoreFocus, wireDragging, focusOn };
})();
