// The page's modal dialogs (#dialog): one at a time, the others wait their turn, and a kind
// already open or waiting is not added again. Texts are only ever shown as text.
'use strict';

(function () {
  const dialog = document.getElementById('dialog');
  const dialogText = document.getElementById('dialog-text');
  const dialogButtons = document.getElementById('dialog-buttons');
  let dialogKind = '';
  let dialogCancel = null;
  const waitingDialogs = [];

  // Shows one modal dialog; `buttons` are [label, onChoose, secondary]. Escape chooses `cancel`.
  function show(kind, text, buttons, cancel) {
    if (dialog.open) {
      if (kind !== dialogKind && !waitingDialogs.some((d) => d.kind === kind))
        waitingDialogs.push({kind, text, buttons, cancel});
      return;
    }
    dialogKind = kind;
    dialogCancel = cancel;
    dialogText.textContent = text;
    dialogButtons.replaceChildren();
    for (const [label, onChoose, secondary] of buttons) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      if (secondary) button.className = 'secondary';
      button.addEventListener('click', () => close(onChoose));
      dialogButtons.append(button);
    }
    dialog.showModal();
    dialogButtons.firstChild.focus();
  }

  function close(onChoose) {
    if (!dialog.open) return;
    dialog.close();
    dialogKind = '';
    dialogCancel = null;
    if (onChoose) onChoose();
    const next = waitingDialogs.shift();
    if (next) show(next.kind, next.text, next.buttons, next.cancel);
  }

  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close(dialogCancel);
  });

  window.tessellon.dialogs = {
    show,
    // A dialog with only a Close button.
    notice(kind, text) {
      show(kind, text, [['Close', null]], null);
    },
    isOpen: () => dialog.open,
    // As Escape does: the open dialog's cancel is chosen.
    cancel() {
      close(dialogCancel);
    },
    // The game is over: the open dialog closes with no choice, and none that waits is shown.
    closeAll() {
      close(null);
      waitingDialogs.length = 0;
    },
  };
})();
