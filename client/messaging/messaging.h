#pragma once

class PageHost;

// Where the program reaches the mail and request windows.

// The sign-in's step that leads here: the web request form of an
// unregistered workstation; its other steps are kept.
void installMessagingAtSignIn();

// "Mail Gönder" and "Şifre Değiştirme İsteği" of the host's general menu.
void installMessaging(PageHost &host);
